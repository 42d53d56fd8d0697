// Small byte-string helpers shared by the configuration readers and the install sequence.
#pragma once

#include <string>
#include <vector>

// Removes leading and trailing spaces, tabs, CRs and LFs in place.
void TrimBlanks(std::string& text);

// Splits text at every byte found in delimiters. With dropEmpty, empty parts are left out, except
// the part after the last delimiter, which is always kept (callers rely on seeing a trailing
// empty part). Empty text gives no parts; an empty delimiter set gives the whole text.
std::vector<std::string> SplitString(const std::string& text, const std::string& delimiters,
                                     bool dropEmpty);

// Whether text holds a NUL or another control byte (below 0x20, or 0x7F): a C API would read a
// value from outside only up to its NUL. No control byte is ever part of a two-byte character.
bool HasControlCharacter(const std::string& text);
