// SHA-256 (FIPS 180-4) of bytes handed over in pieces of any size, as they pass. Uses the
// processor's SHA instructions where it has them (several times faster than the portable code,
// which stays the fallback).
#pragma once

#include "Sha256.h"

#include <cstddef>
#include <string>

class Sha256Hasher {
public:
    Sha256Hasher();

    // Starts over, as if nothing had been hashed.
    void Reset();
    void Update(const void* bytes, size_t count);
    // The digest of everything since the last Reset, as 64 lower-case hexadecimal digits. Leaves
    // the hasher to be Reset before further use.
    std::string FinalHex();

private:
    CSha256 state;
};
