// A look at a 7z archive's header before the LZMA SDK reads it, for the forms its reader takes
// without the bounds it needs: a names property of size 0 (the SDK takes one byte off its size
// before it looks) and a packed header, or packed streams of a plain header, that unpack to
// nothing (the SDK then decodes into no buffer at all). Portable: bytes in, a verdict out.
#pragma once

#include "7zTypes.h"

#include <cstddef>

// SZ_ERROR_ARCHIVE when header, the archive's next header (its checksum checked), holds one of
// those forms, else SZ_OK. Whatever else the header holds, or whatever of it cannot be followed
// here, is left for the SDK to judge.
int CheckArchiveHeader(const Byte* header, size_t size);
