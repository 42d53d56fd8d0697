#include "base/text/code_page_conversion.h"

#include <windows.h>

namespace {

constexpr UINT kGbk = 936;

// With strict set, a byte sequence the code page does not define fails the conversion.
bool ToWide(UINT codePage, bool strict, const std::string& text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return true;
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(codePage, flags, text.data(), size, &wide[0], length);
    return true;
}

// With strict set, a character the code page can only approximate fails the conversion.
bool FromWide(UINT codePage, bool strict, const std::wstring& text, std::string& bytes)
{
    bytes.clear();
    if (text.empty())
        return true;
    const DWORD flags = strict ? WC_NO_BEST_FIT_CHARS : 0;
    BOOL lossy = FALSE;
    int size = static_cast<int>(text.size());
    int length = WideCharToMultiByte(codePage, flags, text.data(), size, nullptr, 0, nullptr,
                                     strict ? &lossy : nullptr);
    if (length <= 0 || lossy)
        return false;
    bytes.resize(static_cast<size_t>(length));
    WideCharToMultiByte(codePage, flags, text.data(), size, &bytes[0], length, nullptr, nullptr);
    return true;
}

std::wstring ToWide(UINT codePage, const std::string& text)
{
    std::wstring wide;
    ToWide(codePage, false, text, wide);
    return wide;
}

std::string FromWide(UINT codePage, const std::wstring& text)
{
    std::string bytes;
    FromWide(codePage, false, text, bytes);
    return bytes;
}

} // namespace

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

std::wstring AnsiToWide(const std::string& text, size_t maxChars)
{
    return AnsiToWide(text).substr(0, maxChars);
}

bool AnsiToWideStrict(const std::string& text, std::wstring& wide)
{
    return ToWide(CP_ACP, true, text, wide);
}

bool WideToGbkStrict(const std::wstring& text, std::string& gbk)
{
    return FromWide(kGbk, true, text, gbk);
}
