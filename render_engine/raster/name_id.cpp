/*
 * Hashes a name four bytes at a time into two running words, p and q, folding case and slashes
 * first. NameId rotates r before each Mix, so a word's position counts, then mixes in two fixed
 * words and xors p with q. Package indexes store these ids, so changing a constant or step makes
 * existing entries unfindable.
 */
#include "render_engine/raster/name_id.h"

namespace RenderEngine {

namespace {

struct HashState {
    uint32_t p = 0x37A8470E;
    uint32_t q = 0x7758B42B;
    uint32_t r = 0xF4FA8928;
};

uint32_t RotateLeft1(uint32_t v)
{
    return (v << 1) | (v >> 31);
}

void Mix(HashState& s, uint32_t word)
{
    uint32_t k = 0x267B0B11u ^ s.r;
    s.p ^= word;
    s.q ^= word;

    uint32_t m1 = ((k + s.q) | 0x02040801u) & 0xBFEF7FDFu;
    uint64_t product = uint64_t(s.p) * m1;
    uint32_t low = uint32_t(product), high = uint32_t(product >> 32);
    uint64_t sum = uint64_t(low) + high + (high != 0 ? 1 : 0);
    uint32_t nextP = uint32_t(sum) + uint32_t(sum >> 32);

    uint32_t m2 = ((k + s.p) | 0x00804021u) & 0x7DFEFBFFu;
    uint64_t product2 = uint64_t(s.q) * m2;
    uint32_t low2 = uint32_t(product2), high2 = uint32_t(product2 >> 32);
    // The high half counts twice here: its doubled top bit is added back, and a carry returns as
    // 2.
    uint64_t total = uint64_t(low2) + uint32_t(high2 << 1) + (high2 >> 31);
    uint32_t nextQ = uint32_t(total) + (total >> 32 ? 2 : 0);

    // Stored only now, because both products need the old p and q.
    s.p = nextP;
    s.q = nextQ;
}

uint8_t Normalized(uint8_t c)
{
    if (c >= 'A' && c <= 'Z')
        return uint8_t(c - 'A' + 'a');
    return c == '/' ? uint8_t('\\') : c;
}

} // namespace

uint32_t NameId(const char* name, size_t length)
{
    HashState s;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name);
    for (size_t i = 0; i < length; i += 4) {
        // A short last group is padded with zeros: "AB" gives 0x00006261.
        uint32_t word = 0;
        for (size_t b = 0; b < 4 && i + b < length; ++b)
            word |= uint32_t(Normalized(bytes[i + b])) << (8 * b);
        s.r = RotateLeft1(s.r);
        Mix(s, word);
    }
    s.r = RotateLeft1(s.r);
    Mix(s, 0x9BE74448u);
    s.r = RotateLeft1(s.r);
    Mix(s, 0x66F42C48u);
    return s.q ^ s.p;
}

} // namespace RenderEngine
