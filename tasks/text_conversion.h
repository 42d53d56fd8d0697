// Conversions between the ANSI code page, UTF-16 and UTF-8. Whole texts are converted, so a
// multi-byte character is never split.
#pragma once

#include <string>

namespace WorkerTaskThread {

std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

inline std::string AnsiToUtf8(const std::string& text)
{
    return WideToUtf8(AnsiToWide(text));
}
inline std::string Utf8ToAnsi(const std::string& text)
{
    return WideToAnsi(Utf8ToWide(text));
}

// text without the byte-order mark that some editors write at the start of a UTF-8 file; the ANSI
// code page has no character for it.
inline std::string WithoutUtf8ByteOrderMark(const std::string& text)
{
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text;
}

}  // namespace WorkerTaskThread
