// Paths longer than MAX_PATH, which most calls of Windows refuse unless they are written in the
// extended-length form ("\\?\C:\...", "\\?\UNC\server\share\...").
#pragma once

#include <string>

// path, a full path, in the extended-length form when it is too long for the plain one; as it is
// otherwise (and when it is in that form already, or a device's "\\.\" path).
std::wstring ExtendedLengthPath(const std::wstring& path);

// path (relative to the current folder, drive-relative or full) as a full path, "." and ".."
// resolved, of any length; empty when Windows cannot make one.
std::wstring FullPath(const std::wstring& path);
