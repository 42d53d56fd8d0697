#include "text_conversion.h"

#include <windows.h>

namespace WorkerTaskThread {

namespace {

std::wstring ToWide(UINT codePage, const std::string& text)
{
    if (text.empty())
        return {};
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    if (length > 0)
        MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], length);
    return wide;
}

std::string FromWide(UINT codePage, const std::wstring& text)
{
    if (text.empty())
        return {};
    int size = static_cast<int>(text.size());
    int length = WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    if (length > 0) {
        WideCharToMultiByte(codePage, 0, text.data(), size, &bytes[0], length, nullptr, nullptr);
    }
    return bytes;
}

}  // namespace

std::wstring AnsiToWide(const std::string& text)
{
    return ToWide(CP_ACP, text);
}
std::string WideToAnsi(const std::wstring& text)
{
    return FromWide(CP_ACP, text);
}
std::wstring Utf8ToWide(const std::string& text)
{
    return ToWide(CP_UTF8, text);
}
std::string WideToUtf8(const std::wstring& text)
{
    return FromWide(CP_UTF8, text);
}

}  // namespace WorkerTaskThread
