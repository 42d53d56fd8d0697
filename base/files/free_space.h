// How much may still be written on a volume, asked in one place for every writer (downloads,
// extraction).
#pragma once

#include <cstdint>
#include <string>

// What this user may write on the volume of folder: a full, relative or UNC folder
// ("\\server\share\folder"), with or without its trailing backslash and of any length; empty is
// the current folder. A folder not made yet counts as the nearest one above it that exists.
// UINT64_MAX (no limit from the disk) when Windows cannot tell: writing then reports a full disk by
// itself.
uint64_t FreeBytesInFolder(const std::wstring& folder);
