// The blit routines by mode, for plain (colour-keyed 565) and alpha (premultiplied, 0-32) sources.
// Source pixel (sx, sy) lands on destination (dx - x0 + sx, dy - y0 + sy), with (dx, dy) the
// destination's origin and (x0, y0) the source's hotspot; every routine clips to the destination.
#pragma once

#include "render_engine/raster/raster_types.h"

namespace RenderEngine {

constexpr int kBlitModes = 8;

// Null for a mode without a routine (mode 6, and anything outside 0-7).
BlitRoutine PlainBlitter(int mode);
BlitRoutine AlphaBlitter(int mode);

// Fills the whole destination with the 565 colour held in source.userValue; a canvas queues it
// like a blit so that a fill takes its place among the draws of a block.
Result FillRoutine(const BitmapData& destination, const BitmapData& source);

} // namespace RenderEngine
