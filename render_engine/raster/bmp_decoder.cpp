// WBitmap::LoadBmp: BMP file images of 8, 16 (already RGB565) and 24 bits into 565 pixels.
#include <algorithm>
#include <cstdlib>

#include "render_engine/raster/w_bitmap.h"

namespace RenderEngine {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kUncompressed = 0; // BI_RGB
constexpr uint32_t kBitfields = 3;    // BI_BITFIELDS: the 16-bit form says its masks

uint32_t ReadU16(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t ReadU32(const uint8_t* p)
{
    return ReadU16(p) | (ReadU16(p + 2) << 16);
}

struct BmpLayout {
    int32_t width;
    int32_t height; // always positive here
    bool topDown;   // a negative height in the file stores the top row first
    uint32_t bitCount;
    uint32_t pixelOffset;
    uint64_t rowBytes; // padded to 4 bytes; a width near 2^31 needs more than 32 bits
};

Result ReadLayout(const uint8_t* image, size_t size, BmpLayout& layout)
{
    if (!image || size < 2 || image[0] != 'B' || image[1] != 'M')
        return kNotBmp;
    if (size < kFileHeaderSize + kInfoHeaderSize)
        return kNotBmp;
    int32_t width = int32_t(ReadU32(image + 18)), height = int32_t(ReadU32(image + 22));
    layout.bitCount = ReadU16(image + 28);
    if (layout.bitCount != 8 && layout.bitCount != 16 && layout.bitCount != 24)
        return kBadForm;
    // Run-length pixels read as raw rows would be noise.
    uint32_t compression = ReadU32(image + 30);
    if (compression != kUncompressed && !(compression == kBitfields && layout.bitCount == 16))
        return kBadForm;
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return kNotBmp;
    layout.width = width;
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.pixelOffset = ReadU32(image + 10);
    layout.rowBytes = ((uint64_t(width) * layout.bitCount + 31) / 32) * 4;
    // Every row must lie inside the data: a bitmap that already has pixels reads only the part
    // of each row that fits, but from where the file's rows start.
    uint64_t end = uint64_t(layout.pixelOffset) + layout.rowBytes * uint64_t(layout.height);
    return end <= size ? kOk : kNotBmp;
}

// The 8-bit palette as 565 colours; entries the file does not hold stay black.
bool ReadPalette(const uint8_t* image, size_t size, Pixel (&palette)[256])
{
    std::fill_n(palette, 256, Pixel(0));
    uint64_t start = kFileHeaderSize + uint64_t(ReadU32(image + 14));
    uint32_t count = ReadU32(image + 46);
    if (count == 0 || count > 256)
        count = 256;
    if (start + uint64_t(count) * 4 > size)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = image + start + 4 * i;
        palette[i] = RgbTo565(entry[2], entry[1], entry[0]);
    }
    return true;
}

} // namespace

Result WBitmap::LoadBmp(const uint8_t* image, size_t size)
{
    BmpLayout layout;
    Result result = ReadLayout(image, size, layout);
    if (result != kOk)
        return result;
    Pixel palette[256];
    if (layout.bitCount == 8 && !ReadPalette(image, size, palette))
        return kNotBmp;
    if (!data_ && (result = Create(layout.width, layout.height)) != kOk)
        return result;

    int32_t width = std::min(layout.width, data_->width);
    int32_t height = std::min(layout.height, data_->height);
    for (int32_t y = 0; y < height; ++y) {
        int32_t fileRow = layout.topDown ? y : layout.height - 1 - y;
        const uint8_t* in = image + layout.pixelOffset + size_t(fileRow * layout.rowBytes);
        Pixel* out = RowPixels(y);
        for (int32_t x = 0; x < width; ++x) {
            switch (layout.bitCount) {
            case 8: out[x] = palette[in[x]]; break;
            case 16: out[x] = Pixel(ReadU16(in + 2 * x)); break;
            default: out[x] = RgbTo565(in[3 * x + 2], in[3 * x + 1], in[3 * x]); break;
            }
        }
    }
    return kOk;
}

} // namespace RenderEngine
