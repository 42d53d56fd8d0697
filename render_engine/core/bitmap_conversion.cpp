/*
 * Copies GDI bitmaps into 565 pictures: the size comes from the bitmap's header, the target is
 * created at that size, and the pixels are then fetched through a screen device context as 32-bit
 * rows and narrowed one by one. The colour bitmap and the optional mask take the same path, so one
 * index addresses the same spot in both. The target is created before the fetch, so a false result
 * can leave it already changed.
 */
#include "render_engine/core/bitmap_conversion.h"

#include <vector>

#include "render_engine/core/gdi_handles.h"

namespace RenderEngine {

namespace {

Pixel BgraTo565(uint32_t bgra)
{
    return RgbTo565((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

// The height comes out positive even when GDI reports a negative one. Width and height are set
// only on success.
bool BitmapSize(HBITMAP bitmap, int& width, int& height)
{
    BITMAP info;
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
        info.bmHeight == 0)
        return false;
    width = info.bmWidth;
    height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return true;
}

// The bitmap's pixels as 32-bit top-down rows (blue, green, red, unused).
bool FetchPixels(HBITMAP bitmap, int width, int height, std::vector<uint32_t>& pixels)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks GDI for top-down rows, so that index y * width + x belongs to row y
    // of the target.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.assign(size_t(width) * size_t(height), 0);
    ScreenDc screen;
    return screen.Get() && GetDIBits(screen.Get(), bitmap, 0, UINT(height), pixels.data(), &info,
                                     DIB_RGB_COLORS) == height;
}

} // namespace

bool ConvertToPlain(HBITMAP bitmap, WBitmap& into)
{
    int width, height;
    std::vector<uint32_t> pixels;
    if (!BitmapSize(bitmap, width, height) || into.Create(width, height) != kOk ||
        !FetchPixels(bitmap, width, height, pixels))
        return false;
    for (int y = 0; y < height; ++y) {
        Pixel* row = into.RowPixels(y);
        for (int x = 0; x < width; ++x)
            row[x] = BgraTo565(pixels[size_t(y) * width + x]);
    }
    return true;
}

bool ConvertToAlpha(HBITMAP bitmap, COLORREF transparent, HBITMAP mask, WAlphaBitmap& into)
{
    int width, height, maskWidth, maskHeight;
    std::vector<uint32_t> pixels, maskPixels;
    if (!BitmapSize(bitmap, width, height) || into.Create(width, height) != kOk ||
        !FetchPixels(bitmap, width, height, pixels))
        return false;
    // The mask is read with the picture's own indexes, hence the demand for equal sizes.
    if (mask && (!BitmapSize(mask, maskWidth, maskHeight) || maskWidth != width ||
                 maskHeight != height || !FetchPixels(mask, width, height, maskPixels)))
        return false;
    into.FillAlpha(kOpaque);
    Pixel key = RgbTo565(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    for (int y = 0; y < height; ++y) {
        Pixel* row = into.RowPixels(y);
        uint8_t* alpha = into.RowAlpha(y);
        for (int x = 0; x < width; ++x) {
            size_t at = size_t(y) * width + x;
            row[x] = BgraTo565(pixels[at]);
            // With a mask the transparent colour plays no part. Without one the comparison is made
            // after narrowing, so every colour that becomes the same 565 pixel as the key is a
            // hole too. The mask test ignores the unused top byte.
            bool hole = mask ? (maskPixels[at] & 0xFFFFFF) == 0 : row[x] == key;
            if (hole) {
                row[x] = 0;
                alpha[x] = 0;
            }
        }
    }
    return true;
}

} // namespace RenderEngine
