#include "render_engine/raster/blit_routines.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace RenderEngine {

namespace {

// Four 565 pixels in one 64-bit vector: every operation below works on all four at once. Fields
// are taken apart into lanes of their own, so products of a field and a 0-32 weight never carry
// into a neighbour.
typedef uint16_t Lanes __attribute__((vector_size(8)));
typedef int16_t SignedLanes __attribute__((vector_size(8)));
typedef uint8_t AlphaBytes __attribute__((vector_size(4)));
constexpr int kGroup = 4;

Lanes Select(Lanes mask, Lanes whenSet, Lanes otherwise)
{
    return (whenSet & mask) | (otherwise & ~mask);
}
// Fields and their sums stay far below 2^15, so the compare may be signed, which the vector
// units do in one step.
Lanes Greater(Lanes a, Lanes b)
{
    return Lanes(SignedLanes(a) > SignedLanes(b));
}
Lanes Minimum(Lanes value, uint16_t limit)
{
    Lanes bound = {limit, limit, limit, limit};
    return Select(Greater(value, bound), bound, value);
}
Lanes Red(Lanes p)
{
    return p >> 11;
}
Lanes Green(Lanes p)
{
    return (p >> 5) & 63;
}
Lanes Blue(Lanes p)
{
    return p & 31;
}
Lanes Pack(Lanes r, Lanes g, Lanes b)
{
    return (r << 11) | (g << 5) | b;
}

// (s * (32 - w) + d * w) / 32 per field: w = 32 keeps the destination, w = 0 gives the source.
Lanes Weighted(Lanes d, Lanes s, Lanes w)
{
    Lanes v = 32 - w;
    return Pack((Red(s) * v + Red(d) * w) >> 5, (Green(s) * v + Green(d) * w) >> 5,
                (Blue(s) * v + Blue(d) * w) >> 5);
}

uint16_t UserAlpha(int32_t userValue)
{
    return uint16_t(std::clamp(userValue, 0, 255));
}

// Each operation maps four destination pixels, four source pixels and their four alpha bytes
// (zero for plain sources) to the four new destination pixels.
struct Copy {
    static Lanes Apply(Lanes, Lanes s, Lanes, int32_t) { return s; }
};

struct KeyedCopy {
    static Lanes Apply(Lanes d, Lanes s, Lanes, int32_t)
    {
        return Select(Lanes(s == kColourKey), d, s);
    }
};

struct Add {
    static Lanes Apply(Lanes d, Lanes s, Lanes, int32_t)
    {
        return Pack(Minimum(Red(d) + Red(s), 31), Minimum(Green(d) + Green(s), 63),
                    Minimum(Blue(d) + Blue(s), 31));
    }
};

struct Subtract {
    static Lanes Difference(Lanes d, Lanes s) { return d - Select(Greater(s, d), d, s); }
    static Lanes Apply(Lanes d, Lanes s, Lanes, int32_t)
    {
        return Pack(Difference(Red(d), Red(s)), Difference(Green(d), Green(s)),
                    Difference(Blue(d), Blue(s)));
    }
};

// Mode 3: the global alpha without a colour key.
struct GlobalBlend {
    static Lanes Apply(Lanes d, Lanes s, Lanes, int32_t user)
    {
        uint16_t w = uint16_t((256 - UserAlpha(user)) >> 3);
        return Weighted(d, s, Lanes{w, w, w, w});
    }
};

// Mode 7: the global alpha; key pixels weigh 32, i.e. keep the destination.
struct KeyedGlobalBlend {
    static Lanes Apply(Lanes d, Lanes s, Lanes, int32_t user)
    {
        uint16_t w = uint16_t((256 - UserAlpha(user)) >> 3);
        Lanes weight = Select(Lanes(s == kColourKey), Lanes{32, 32, 32, 32}, Lanes{w, w, w, w});
        return Weighted(d, s, weight);
    }
};

// Premultiplied source: s + d * (32 - a) / 32. Fields are limited to their maximum so that a
// source that is not properly premultiplied cannot carry into the next field.
struct AlphaBlend {
    static Lanes Apply(Lanes d, Lanes s, Lanes a, int32_t)
    {
        Lanes v = 32 - a;
        Lanes blended = Pack(Minimum(Red(s) + ((Red(d) * v) >> 5), 31),
                             Minimum(Green(s) + ((Green(d) * v) >> 5), 63),
                             Minimum(Blue(s) + ((Blue(d) * v) >> 5), 31));
        return Select(Lanes(a == 0), d, blended);
    }
};

// Global alpha over the opaque pixels only: d + (s - d) * (U >> 3) / 32.
struct AlphaGlobalBlend {
    static Lanes Apply(Lanes d, Lanes s, Lanes a, int32_t user)
    {
        uint16_t w = uint16_t(32 - (UserAlpha(user) >> 3));
        Lanes blended = Weighted(d, s, Lanes{w, w, w, w});
        return Select(Lanes(a == kOpaque), blended, d);
    }
};

Lanes LoadPixels(const Pixel* p, int count)
{
    Lanes v = {0, 0, 0, 0};
    std::memcpy(&v, p, sizeof(Pixel) * count);
    return v;
}

Lanes LoadAlpha(const uint8_t* a, int count)
{
    AlphaBytes bytes = {0, 0, 0, 0};
    std::memcpy(&bytes, a, size_t(count));
    return __builtin_convertvector(bytes, Lanes);
}

// The overlap of source and destination, in source coordinates plus the destination offset.
struct Clip {
    int32_t sx, sy, dx, dy, width, height;
};

bool ClipToDestination(const BitmapData& d, const BitmapData& s, Clip& clip)
{
    if (!d.pixels || !s.pixels)
        return false;
    int64_t offsetX = int64_t(d.x) - s.x, offsetY = int64_t(d.y) - s.y;
    int64_t left = std::max<int64_t>(0, -offsetX), top = std::max<int64_t>(0, -offsetY);
    int64_t right = std::min<int64_t>(s.width, d.width - offsetX);
    int64_t bottom = std::min<int64_t>(s.height, d.height - offsetY);
    if (right <= left || bottom <= top)
        return false;
    clip = {int32_t(left),          int32_t(top),          int32_t(left + offsetX),
            int32_t(top + offsetY), int32_t(right - left), int32_t(bottom - top)};
    return true;
}

Pixel* PixelAt(const BitmapData& b, int32_t x, int32_t y)
{
    return reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(b.pixels) + ptrdiff_t(y) * b.pitch) +
           x;
}

const uint8_t* AlphaAt(const BitmapData& b, int32_t x, int32_t y)
{
    return b.alpha ? b.alpha + ptrdiff_t(y) * (b.pitch / 2) + x : nullptr;
}

template <class Op>
void BlendRow(Pixel* d, const Pixel* s, const uint8_t* a, int32_t count, int32_t user)
{
    int32_t i = 0;
    for (; i + kGroup <= count; i += kGroup) {
        Lanes alpha = a ? LoadAlpha(a + i, kGroup) : Lanes{0, 0, 0, 0};
        Lanes out = Op::Apply(LoadPixels(d + i, kGroup), LoadPixels(s + i, kGroup), alpha, user);
        std::memcpy(d + i, &out, sizeof out);
    }
    int32_t rest = count - i;
    if (rest > 0) { // the last one to three pixels: only the lanes that exist are written back
        Lanes alpha = a ? LoadAlpha(a + i, rest) : Lanes{0, 0, 0, 0};
        Lanes out = Op::Apply(LoadPixels(d + i, rest), LoadPixels(s + i, rest), alpha, user);
        std::memcpy(d + i, &out, sizeof(Pixel) * rest);
    }
}

template <class Op, bool UsesAlpha> Result Blit(const BitmapData& d, const BitmapData& s)
{
    Clip c;
    if (!ClipToDestination(d, s, c))
        return s.pixels ? kOk : kNoData;
    for (int32_t row = 0; row < c.height; ++row) {
        const uint8_t* alpha = UsesAlpha ? AlphaAt(s, c.sx, c.sy + row) : nullptr;
        BlendRow<Op>(PixelAt(d, c.dx, c.dy + row), PixelAt(s, c.sx, c.sy + row), alpha, c.width,
                     s.userValue);
    }
    return kOk;
}

// Mode 0 on a plain source: straight row copies.
Result CopyBlit(const BitmapData& d, const BitmapData& s)
{
    Clip c;
    if (!ClipToDestination(d, s, c))
        return s.pixels ? kOk : kNoData;
    for (int32_t row = 0; row < c.height; ++row)
        std::memmove(PixelAt(d, c.dx, c.dy + row), PixelAt(s, c.sx, c.sy + row),
                     sizeof(Pixel) * c.width);
    return kOk;
}

// Mode 5: the destination's pixels under the source's placement are copied into the source.
Result ReverseCopyBlit(const BitmapData& d, const BitmapData& s)
{
    Clip c;
    if (!ClipToDestination(d, s, c))
        return s.pixels ? kOk : kNoData;
    for (int32_t row = 0; row < c.height; ++row)
        std::memmove(PixelAt(s, c.sx, c.sy + row), PixelAt(d, c.dx, c.dy + row),
                     sizeof(Pixel) * c.width);
    return kOk;
}

const BlitRoutine kPlain[kBlitModes] = {
    CopyBlit,
    Blit<Add, false>,
    Blit<Subtract, false>,
    Blit<GlobalBlend, false>,
    Blit<KeyedCopy, false>,
    ReverseCopyBlit,
    nullptr,
    Blit<KeyedGlobalBlend, false>,
};

// Modes 1, 2 and 5 treat an alpha source as plain; its table falls back to the plain one there.
const BlitRoutine kAlpha[kBlitModes] = {
    Blit<AlphaBlend, true>, nullptr, nullptr, Blit<AlphaGlobalBlend, true>,
    Blit<AlphaBlend, true>, nullptr, nullptr, Blit<AlphaGlobalBlend, true>,
};

} // namespace

BlitRoutine PlainBlitter(int mode)
{
    return mode >= 0 && mode < kBlitModes ? kPlain[mode] : nullptr;
}

BlitRoutine AlphaBlitter(int mode)
{
    if (mode < 0 || mode >= kBlitModes)
        return nullptr;
    return kAlpha[mode] ? kAlpha[mode] : kPlain[mode];
}

Result FillRoutine(const BitmapData& destination, const BitmapData& source)
{
    if (!destination.pixels)
        return kNoData;
    Pixel colour = Pixel(source.userValue);
    for (int32_t row = 0; row < destination.height; ++row)
        std::fill_n(PixelAt(destination, 0, row), destination.width, colour);
    return kOk;
}

} // namespace RenderEngine
