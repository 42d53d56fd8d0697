// What lies at a path of the install folder, with the size and last-write time of a file there:
// the stamp the manifest records of every file an installation extracts, and what an update
// compares with it to tell a file unchanged since.
#pragma once

#include "install/obsolete_files.h"

#include <string>

// Missing, a File with its size and last-write time (FILETIME), ThroughLink for a link itself
// (a reparse point), or Other (a folder; anything that cannot be read). The folders on the way
// are not checked: see LinkGuard.
FoundFile FindFileStamp(const std::wstring& path);
