#include "system_names.h"

#include <windows.h>

namespace SkinTool {

namespace {

constexpr UINT kGbk = 936;

bool WideToGbk(const std::wstring& wide, std::string& gbk)
{
    gbk.clear();
    if (wide.empty())
        return true;
    BOOL lossy = FALSE;
    int length = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()),
                                     nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy)
        return false;
    gbk.resize(size_t(length));
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide.data(), int(wide.size()), &gbk[0], length,
                        nullptr, nullptr);
    return true;
}

} // namespace

bool PathToSystemName(const std::filesystem::path& relative, std::string& name)
{
    return WideToGbk(relative.generic_wstring(), name);
}

std::string DisplayName(const std::filesystem::path& path)
{
    std::wstring wide = path.generic_wstring();
    if (wide.empty())
        return std::string();
    int length =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(length > 0 ? length : 0), '?');
    if (length > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &text[0], length, nullptr,
                            nullptr);
    return text;
}

bool ArgumentToSystemName(const std::string& argument, std::string& name)
{
    if (argument.empty()) {
        name.clear();
        return true;
    }
    int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, argument.data(),
                                     int(argument.size()), nullptr, 0);
    if (length <= 0)
        return false;
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, argument.data(), int(argument.size()),
                        &wide[0], length);
    return WideToGbk(wide, name);
}

} // namespace SkinTool
