#include "base/hash/sha256_hasher.h"

#include "base/hash/lower_hex.h"

namespace {

// Chooses the SHA-instruction variant once per process, before the first hash.
void PrepareSha256()
{
    static const bool prepared = [] {
        Sha256Prepare();
        return true;
    }();
    (void)prepared;
}

} // namespace

Sha256Hasher::Sha256Hasher()
{
    PrepareSha256();
    Reset();
}

void Sha256Hasher::Reset()
{
    Sha256_Init(&state);
}

void Sha256Hasher::Update(const void* bytes, size_t count)
{
    Sha256_Update(&state, static_cast<const Byte*>(bytes), count);
}

std::string Sha256Hasher::FinalHex()
{
    unsigned char digest[SHA256_DIGEST_SIZE];
    Sha256_Final(&state, digest);
    return LowerHex(digest, sizeof digest);
}
