/*
 * Adapts the plain bitmap to pictures with an alpha plane: memory set-up goes through the base
 * class's helpers with the plane switched on, and drawing uses the alpha routines.
 */
#include "render_engine/raster/w_alpha_bitmap.h"

#include "render_engine/raster/blit_routines.h"

namespace RenderEngine {

static_assert(sizeof(WAlphaBitmap) == sizeof(WObject), "raster objects share one pool cell size");

BlitRoutine WAlphaBitmap::GetBlitter(int mode) const
{
    return AlphaBlitter(mode);
}

bool WAlphaBitmap::HitTest(int32_t x, int32_t y) const
{
    if (!WBitmap::HitTest(x, y))
        return false;
    // Coordinates count from the hotspot: with a hotspot of (5, 5), point (0, 0) tests the alpha
    // of pixel (5, 5).
    const uint8_t* alpha = RowAlpha(data_->y + y);
    return !alpha || alpha[data_->x + x] != 0;
}

Result WAlphaBitmap::Attach(int32_t width, int32_t height, void* memory)
{
    return AttachMemory(width, height, memory, true);
}

Result WAlphaBitmap::Create(int32_t width, int32_t height)
{
    return Allocate(width, height, true);
}

WBitmap* WAlphaBitmap::SubBitmap(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    WAlphaBitmap* view = new WAlphaBitmap;
    BitmapData part;
    if (view && MakeView(x, y, w, h, part) && (view->data_ = NewRecord()) != nullptr)
        *view->data_ = part;
    return view;
}

} // namespace RenderEngine
