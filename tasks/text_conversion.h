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

}  // namespace WorkerTaskThread
