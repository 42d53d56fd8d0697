// Bitmaps of given pixels for the raster tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render_engine/raster/w_alpha_bitmap.h"

namespace RasterTest {

using RenderEngine::Pixel;

// A bitmap of width x rows.size() / width pixels, row by row.
template <class Bitmap = RenderEngine::WBitmap>
std::unique_ptr<Bitmap> MakeBitmap(int32_t width, const std::vector<Pixel>& pixels)
{
    std::unique_ptr<Bitmap> bitmap(new Bitmap);
    int32_t height = int32_t(pixels.size()) / width;
    EXPECT_EQ(bitmap->Create(width, height), RenderEngine::kOk);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bitmap->RowPixels(y)[x] = pixels[size_t(y * width + x)];
    bitmap->FillAlpha(RenderEngine::kOpaque);
    return bitmap;
}

inline std::unique_ptr<RenderEngine::WBitmap> Filled(int32_t width, int32_t height, Pixel colour)
{
    return MakeBitmap(width, std::vector<Pixel>(size_t(width * height), colour));
}

} // namespace RasterTest
