// Paths in the ANSI code page turned into UTF-16 for the wide file and shell functions.
#pragma once

#include <string>

// text converted from the system's ANSI code page, of at most maxChars UTF-16 characters; the
// characters beyond are dropped.
std::wstring AnsiToWide(const std::string& text, size_t maxChars);
