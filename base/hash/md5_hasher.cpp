#include "base/hash/md5_hasher.h"

#include "base/hash/lower_hex.h"

void Md5Hasher::Reset()
{
    Md5_Init(&state);
}

void Md5Hasher::Update(const void* bytes, size_t count)
{
    Md5_Update(&state, static_cast<const Byte*>(bytes), count);
}

std::string Md5Hasher::FinalHex()
{
    unsigned char digest[MD5_DIGEST_SIZE];
    Md5_Final(&state, digest);
    return LowerHex(digest, sizeof digest);
}
