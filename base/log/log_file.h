// The process's log file: UTF-8 lines with a time stamp, each written through to the file as it
// is logged, so that a crash loses nothing. The program's own log keeps the previous one beside it
// as PATH.1; a log the user named is written there and nothing else is touched. Any thread may log;
// before Open (or after it failed) lines go nowhere. No secrets and no whole answer bodies belong
// in it: callers log addresses, statuses, sizes, checksums and outcomes.
#pragma once

#include <string>

namespace LogFile {

// What becomes of a file already at the log's path.
enum class Previous {
    Replaced, // the path the user named: written anew, no other file renamed or deleted
    KeptAsOne // the program's own log: the previous one renamed to path + ".1", over any there
};

// Opens path (ANSI code page) afresh. False when it cannot be created.
bool Open(const std::string& path, Previous previous = Previous::Replaced);

// Appends one line: text in the ANSI code page, converted to UTF-8, after the local time.
void Line(const std::string& text);

// Where the open log is (ANSI code page); empty when none is open.
std::string Path();

void Close();

} // namespace LogFile
