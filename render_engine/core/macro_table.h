// The string and integer macros a skin text refers to as "$NAME$", and the skin prefix that
// stands for the first "<<SKIN>>" marker of a name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace RenderEngine {

class MacroTable {
public:
    using UnknownFunction = std::function<void(const std::string& name)>;

    // Replaces "$NAME$" with the integer or string macro NAME and "$$" with "$"; an unknown name
    // is handed to unknown and replaced with nothing.
    std::string Expand(const std::string& text, const UnknownFunction& unknown) const;
    // A string macro of name, or of name with its first skin marker replaced by the skin prefix.
    bool FindString(const std::string& name, std::string& text) const;
    bool FindInteger(const std::string& name, int32_t& value) const;
    void SetString(const std::string& name, const std::string& text);
    void SetInteger(const std::string& name, int32_t value);
    void Clear();

    static bool HasSkinMarker(const std::string& text);
    std::string ApplySkinPrefix(const std::string& name) const;

private:
    std::string ExpandName(const std::string& name, const UnknownFunction& unknown) const;

    std::map<std::string, std::string> strings_;
    std::map<std::string, int32_t> integers_;
    std::string skinPrefix_;
};

} // namespace RenderEngine
