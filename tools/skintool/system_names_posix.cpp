#include "tools/skintool/system_names.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace SkinTool {

bool Utf8TextToGbk(const std::string& text, std::string& gbk)
{
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == iconv_t(-1))
        return false;
    std::vector<char> in(text.begin(), text.end());
    std::vector<char> out(text.size() * 2 + 4);
    char* inPointer = in.data();
    char* outPointer = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1) || inLeft != 0)
        return false;
    gbk.assign(out.data(), out.size() - outLeft);
    return true;
}

bool PathToSystemName(const std::filesystem::path& relative, std::string& name)
{
    return Utf8TextToGbk(relative.generic_string(), name);
}

std::string DisplayName(const std::filesystem::path& path)
{
    return path.generic_string();
}

bool ArgumentToSystemName(const std::string& argument, std::string& name)
{
    return Utf8TextToGbk(argument, name);
}

} // namespace SkinTool
