#include "render_engine/core/macro_table.h"

namespace RenderEngine {

namespace {

const char kSkinMarker[] = "<<SKIN>>";

std::string ReplaceFirst(const std::string& text, const char* marker, const std::string& with)
{
    size_t at = text.find(marker);
    if (at == std::string::npos)
        return text;
    std::string result = text;
    result.replace(at, std::char_traits<char>::length(marker), with);
    return result;
}

} // namespace

std::string MacroTable::Expand(const std::string& text, const UnknownFunction& unknown) const
{
    if (text.find('$') == std::string::npos)
        return text;
    std::string result;
    bool inName = false;
    size_t start = 0;
    for (;;) {
        size_t dollar = text.find('$', start);
        if (dollar == std::string::npos) {
            // Also the tail after an odd '$': a lone '$' vanishes, its text stays.
            result.append(text, start, std::string::npos);
            return result;
        }
        std::string part = text.substr(start, dollar - start);
        result += inName ? ExpandName(part, unknown) : part;
        inName = !inName;
        start = dollar + 1;
    }
}

std::string MacroTable::ExpandName(const std::string& name, const UnknownFunction& unknown) const
{
    if (name.empty())
        return "$";
    int32_t integer = 0;
    if (FindInteger(name, integer))
        return std::to_string(integer);
    std::string value;
    if (FindString(name, value))
        return value;
    unknown(name);
    return "";
}

bool MacroTable::FindString(const std::string& name, std::string& text) const
{
    auto found = strings_.find(name);
    if (found == strings_.end() && HasSkinMarker(name))
        found = strings_.find(ApplySkinPrefix(name));
    if (found == strings_.end())
        return false;
    text = found->second;
    return true;
}

bool MacroTable::FindInteger(const std::string& name, int32_t& value) const
{
    auto found = integers_.find(name);
    if (found == integers_.end())
        return false;
    value = found->second;
    return true;
}

void MacroTable::SetString(const std::string& name, const std::string& text)
{
    strings_[name] = text;
}

void MacroTable::SetInteger(const std::string& name, int32_t value)
{
    integers_[name] = value;
}

void MacroTable::Clear()
{
    strings_.clear();
    integers_.clear();
}

bool MacroTable::HasSkinMarker(const std::string& text)
{
    return text.find(kSkinMarker) != std::string::npos;
}

std::string MacroTable::ApplySkinPrefix(const std::string& name) const
{
    return ReplaceFirst(name, kSkinMarker, skinPrefix_);
}

} // namespace RenderEngine
