#include "wide_path.h"

#include <windows.h>

#include <vector>

std::wstring AnsiToWide(const std::string& text, size_t maxChars)
{
    if (text.empty())
        return std::wstring();
    int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::vector<wchar_t> wide(length);
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    size_t kept = static_cast<size_t>(length) < maxChars ? static_cast<size_t>(length) : maxChars;
    return std::wstring(wide.data(), kept);
}
