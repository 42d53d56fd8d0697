// The process's log file: UTF-8 lines with a time stamp, each written through to the file as it
// is logged, so that a crash loses nothing. Opening keeps the previous log beside it as PATH.1.
// Any thread may log; before Open (or after it failed) lines go nowhere. No secrets and no whole
// answer bodies belong in it: callers log addresses, statuses, sizes, checksums and outcomes.
#pragma once

#include <string>

namespace LogFile {

// Opens path (ANSI code page) afresh, the previous file at path renamed to path + ".1". False
// when it cannot be created.
bool Open(const std::string& path);

// Appends one line: text in the ANSI code page, converted to UTF-8, after the local time.
void Line(const std::string& text);

// Where the open log is (ANSI code page); empty when none is open.
std::string Path();

void Close();

} // namespace LogFile
