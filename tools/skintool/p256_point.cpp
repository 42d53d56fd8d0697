#include "tools/skintool/p256_point.h"

#include <array>
#include <cstdint>

namespace SkinTool {

namespace {

// A number below 2^256, in 32-bit limbs, the least significant first.
using Number = std::array<uint32_t, 8>;

// p = 2^256 - 2^224 + 2^192 + 2^96 - 1 and the curve's b, both from FIPS 186-4, D.1.2.3.
constexpr Number kPrime = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000,
                           0x00000000, 0x00000000, 0x00000001, 0xFFFFFFFF};
constexpr Number kB = {0x27D2604B, 0x3BCE3C3E, 0xCC53B0F6, 0x651D06B0,
                       0x769886BC, 0xB3EBBD55, 0xAA3A93E7, 0x5AC635D8};

Number FromBigEndian(const std::string& bytes, size_t at)
{
    Number n{};
    for (size_t i = 0; i < 32; ++i)
        n[7 - i / 4] |= uint32_t(static_cast<uint8_t>(bytes[at + i])) << (8 * (3 - i % 4));
    return n;
}

bool Below(const Number& a, const Number& b)
{
    for (int i = 7; i >= 0; --i) {
        if (a[i] != b[i])
            return a[i] < b[i];
    }
    return false;
}

// a - b over 256 bits, wrapping; the borrow out is returned.
uint32_t Subtract(Number& a, const Number& b)
{
    uint64_t borrow = 0;
    for (int i = 0; i < 8; ++i) {
        uint64_t difference = uint64_t(a[i]) - b[i] - borrow;
        a[i] = static_cast<uint32_t>(difference);
        borrow = (difference >> 32) & 1;
    }
    return static_cast<uint32_t>(borrow);
}

// (a + b) mod p for a, b below p.
Number AddMod(const Number& a, const Number& b)
{
    Number sum{};
    uint64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
        uint64_t total = uint64_t(a[i]) + b[i] + carry;
        sum[i] = static_cast<uint32_t>(total);
        carry = total >> 32;
    }
    if (carry || !Below(sum, kPrime))
        Subtract(sum, kPrime);
    return sum;
}

// (a - b) mod p for a, b below p.
Number SubtractMod(Number a, const Number& b)
{
    if (Subtract(a, b)) {
        Number wrapped = a;
        uint64_t carry = 0;
        for (int i = 0; i < 8; ++i) {
            uint64_t total = uint64_t(wrapped[i]) + kPrime[i] + carry;
            wrapped[i] = static_cast<uint32_t>(total);
            carry = total >> 32;
        }
        return wrapped;
    }
    return a;
}

// (a * b) mod p by doubling and adding, one bit of a at a time: slow, plain and enough for
// checking one key.
Number MultiplyMod(const Number& a, const Number& b)
{
    Number product{};
    for (int bit = 255; bit >= 0; --bit) {
        product = AddMod(product, product);
        if ((a[bit / 32] >> (bit % 32)) & 1)
            product = AddMod(product, b);
    }
    return product;
}

} // namespace

bool IsP256Point(const std::string& key)
{
    if (key.size() != 64)
        return false;
    const Number x = FromBigEndian(key, 0), y = FromBigEndian(key, 32);
    if (!Below(x, kPrime) || !Below(y, kPrime))
        return false;
    const Number x3 = MultiplyMod(MultiplyMod(x, x), x);
    const Number threeX = AddMod(AddMod(x, x), x);
    return MultiplyMod(y, y) == AddMod(SubtractMod(x3, threeX), kB);
}

} // namespace SkinTool
