// Byte strings in the system's ANSI code page, read character by character: in a double-byte
// code page such as GBK a trail byte may look like "\" or an ASCII letter and must not be taken
// for one.
#pragma once

#include <string>

// Whether byte starts a two-byte character. On Windows the system's code page decides; the host
// build assumes GBK (936), the code page of the players' machines.
bool IsAnsiLeadByte(unsigned char byte);

// Index of the character after the one at index: a lead byte takes the byte after it only when
// that is a trail byte; otherwise Windows reads that byte for itself (a "/" after a lead byte is
// still a separator), and so does every check that steps through names with this function.
size_t NextAnsiChar(const std::string& text, size_t index);

// Equality without regard to ASCII letter case; two-byte characters must match exactly.
bool EqualNamesIgnoreCase(const std::string& a, const std::string& b);

// Whether path names something below folder: it starts with folder and a backslash, compared as
// EqualNamesIgnoreCase compares.
bool IsPathBelowFolder(const std::string& path, const std::string& folder);

// The folder that holds path: what comes before its last "\" or "/", a trail byte never taken for
// one; empty for a bare file name. A file in a root keeps the root's separator ("C:\setup.exe"
// gives "C:\", "\\server\share\setup.exe" gives "\\server\share").
std::string FolderOf(const std::string& path);
