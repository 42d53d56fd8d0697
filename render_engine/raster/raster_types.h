// Plain data shared by every raster object: the pixel record, result codes and the 565 helpers.
#pragma once

#include <cstdint>

namespace RenderEngine {

// Result codes are four letters, most significant byte first, so that a hex dump reads as text.
constexpr uint32_t ResultTag(const char (&tag)[5])
{
    return (uint32_t(uint8_t(tag[0])) << 24) | (uint32_t(uint8_t(tag[1])) << 16) |
           (uint32_t(uint8_t(tag[2])) << 8) | uint32_t(uint8_t(tag[3]));
}

using Result = uint32_t;
constexpr Result kOk = 0;
constexpr Result kNoMemory = ResultTag("bCRT");    // pixel memory could not be allocated
constexpr Result kNotBmp = ResultTag("bFIL");      // no "BM" signature, or a cut-off BMP image
constexpr Result kBadForm = ResultTag("bTYP");     // unsupported bit depth or TGA form
constexpr Result kNoData = ResultTag("bNUL");      // the object to draw has no pixels
constexpr Result kNoBlitter = ResultTag("bUBT");   // no routine for the requested mode
constexpr Result kDeviceCopy = ResultTag("gBLT");  // copying to the device context failed
constexpr Result kNotFound = ResultTag("fOPN");    // neither a file nor an open package entry
constexpr Result kReadFailed = ResultTag("fRED");  // reading a file or entry failed
constexpr Result kPackageOpen = ResultTag("fDAT"); // package file missing or no slot free
constexpr Result kPackageHead = ResultTag("fDAH"); // not "PFDW", or the index is unreadable

using Pixel = uint16_t;              // RGB565: red bits 15-11, green 10-5, blue 4-0
constexpr Pixel kColourKey = 0xF81F; // magenta: a hole in colour-keyed drawing
constexpr uint8_t kOpaque = 32;      // alpha bytes run from 0 (invisible) to 32

constexpr Pixel RgbTo565(uint32_t r, uint32_t g, uint32_t b)
{
    return Pixel(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// Expands to 0xRRGGBB, repeating the low bits of each field so that full fields give 0xFF.
constexpr uint32_t PixelToRgb(Pixel pixel)
{
    uint32_t r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
    return (((r << 3) | (r & 7)) << 16) | (((g << 2) | (g & 3)) << 8) | ((b << 3) | (b & 7));
}

// The record behind every raster object. For a source, (x, y) is its hotspot: the pixel placed on
// the destination's origin. For a destination, (x, y) is that origin.
struct BitmapData {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t pitch;     // bytes from one row to the next
    Pixel* pixels;     // row 0 first
    void* owner;       // the pixel memory to free, or null for views and attached memory
    int32_t userValue; // free for the caller; blit modes 3 and 7 read it as the global alpha
    uint8_t* alpha;    // alpha bitmaps only: rows of pitch / 2 bytes
};

// A blit routine draws source onto destination; both records follow the placement rule above.
using BlitRoutine = Result (*)(const BitmapData& destination, const BitmapData& source);

} // namespace RenderEngine
