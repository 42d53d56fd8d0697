// The path of this program's own file, the one function that asks Windows for it: however long
// the path is, it comes whole or not at all, never cut at a buffer's end.
#pragma once

#include <string>

// The program's file in UTF-16; empty when Windows cannot tell.
std::wstring ProgramPathW();

// The same path in the ANSI code page, for the callers that work in ANSI paths; empty as well when
// the code page cannot write it exactly (a "?" in place of a character would name another file).
std::string ProgramPath();
