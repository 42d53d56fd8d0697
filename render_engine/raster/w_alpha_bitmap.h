// A 565 picture with one alpha byte per pixel (0 invisible to 32 opaque) and colours
// premultiplied by that alpha. Pixels and alpha plane share one allocation.
#pragma once

#include "render_engine/raster/w_bitmap.h"

namespace RenderEngine {

class WAlphaBitmap : public WBitmap {
public:
    ~WAlphaBitmap() override = default;

    BlitRoutine GetBlitter(int mode) const override;
    bool HitTest(int32_t x, int32_t y) const override;
    // The alpha plane follows the pitch x height bytes of pixels in memory.
    Result Attach(int32_t width, int32_t height, void* memory) override;
    Result Create(int32_t width, int32_t height) override;
    WBitmap* SubBitmap(int32_t x, int32_t y, int32_t w, int32_t h) const override;

    // Decodes a TGA file image of size bytes: 24 or 32 bits, raw or run-length, no colour map.
    Result LoadTga(const uint8_t* image, size_t size);
};

} // namespace RenderEngine
