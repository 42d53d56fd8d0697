// GDI bitmaps turned into the raster library's 565 pictures; Windows only.
#pragma once

#include <windows.h>

#include "render_engine/raster/w_alpha_bitmap.h"

namespace RenderEngine {

// The bitmap's pixels as 565 pixels of into, which takes the bitmap's size.
bool ConvertToPlain(HBITMAP bitmap, WBitmap& into);
// The colour pixels, opaque, except where they match the transparent colour or where the mask
// (when given, as large as the bitmap) is black: those get pixel 0 and alpha 0.
bool ConvertToAlpha(HBITMAP bitmap, COLORREF transparent, HBITMAP mask, WAlphaBitmap& into);

} // namespace RenderEngine
