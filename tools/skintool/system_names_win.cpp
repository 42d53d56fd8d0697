#include "tools/skintool/system_names.h"

#include "base/text/code_page_conversion.h"

namespace SkinTool {

bool PathToSystemName(const std::filesystem::path& relative, std::string& name)
{
    return WideToGbkStrict(relative.generic_wstring(), name);
}

std::string DisplayName(const std::filesystem::path& path)
{
    return WideToAnsi(path.generic_wstring());
}

bool ArgumentToSystemName(const std::string& argument, std::string& name)
{
    std::wstring wide;
    if (!AnsiToWideStrict(argument, wide))
        return false;
    return WideToGbkStrict(wide, name);
}

bool Utf8TextToGbk(const std::string& text, std::string& gbk)
{
    // Bytes that are no UTF-8 become U+FFFD, which GBK cannot write.
    return WideToGbkStrict(Utf8ToWide(text), gbk);
}

} // namespace SkinTool
