// What a program's version resource says of it, read in one place for every caller: the log's
// header, the entry in Windows' list of installed programs.
#pragma once

#include <string>

struct VersionResource {
    std::string fileVersion; // "major.minor.build.revision" of its fixed part
    std::string company;     // CompanyName of its first translation, in the ANSI code page
};

// The version resource of the file at path (UTF-16, of any length); both parts empty when it has
// none or cannot be read, the company alone when only that is missing.
VersionResource ReadVersionResource(const std::wstring& path);
