// BMP pictures from a skin: decoded into a new bitmap and into one that already has pixels, which
// takes only the part of every row that fits.
#include <cstddef>
#include <cstdint>

#include "render_engine/raster/w_bitmap.h"

using namespace RenderEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WBitmap fresh;
    fresh.LoadBmp(data, size);
    WBitmap existing;
    if (existing.Create(64, 4) == kOk)
        existing.LoadBmp(data, size);
    return 0;
}
