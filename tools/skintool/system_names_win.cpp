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

} // namespace SkinTool
