// TGA pictures from a skin: decoded into a new bitmap with alpha and into one that already has
// pixels.
#include <cstddef>
#include <cstdint>

#include "render_engine/raster/w_alpha_bitmap.h"

using namespace RenderEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WAlphaBitmap fresh;
    fresh.LoadTga(data, size);
    WAlphaBitmap existing;
    if (existing.Create(64, 4) == kOk)
        existing.LoadTga(data, size);
    return 0;
}
