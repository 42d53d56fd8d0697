// MD5 (RFC 1321) of bytes handed over in pieces of any size, as they pass.
#pragma once

#include "Md5.h"

#include <cstddef>
#include <string>

class Md5Hasher {
public:
    Md5Hasher() { Reset(); }

    // Starts over, as if nothing had been hashed.
    void Reset();
    void Update(const void* bytes, size_t count);
    // The digest of everything since the last Reset, as 32 lower-case hexadecimal digits. Leaves
    // the hasher to be Reset before further use.
    std::string FinalHex();

private:
    CMd5 state;
};
