// Conversions between the ANSI code page, GBK, UTF-16 and UTF-8: the one place that calls the
// code-page functions of Windows (code_page_conversion_win.cpp). Whole texts are converted, so a
// multi-byte character is never split.
#pragma once

#include <cstddef>
#include <string>

std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

// text converted from the ANSI code page, of at most maxChars UTF-16 characters (a path for a
// buffer of that size); the characters beyond are dropped.
std::wstring AnsiToWide(const std::string& text, size_t maxChars);

// Strict conversions, for names that must come back unchanged: false when text holds a byte
// sequence the ANSI code page does not define, or a character GBK cannot write exactly.
// setup.exe never calls these; skintool does, for the names it packs into a skin.
bool AnsiToWideStrict(const std::string& text, std::wstring& wide);
bool WideToGbkStrict(const std::wstring& text, std::string& gbk);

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
