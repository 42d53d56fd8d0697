// A monitor's scale factor and the enlarged frame it is shown with. The skin is composed at one
// canvas pixel per skin pixel ("logical" pixels); the window shows it enlarged by dpi / 96 in
// device pixels: whole factors (200 %, 300 %) repeat every pixel, fractional ones (125 %, 150 %,
// 250 %) filter bilinearly so that edges and text stay smooth rather than unevenly doubled.
#pragma once

#include <cstdint>
#include <vector>

#include "render_engine/core/draw_target.h"
#include "render_engine/raster/raster_types.h"

namespace RenderEngine {

// A rectangle of device pixels: left and top inside, right and bottom outside.
struct DeviceRect {
    int32_t left, top, right, bottom;
};

class DisplayScale {
public:
    static constexpr int32_t kBaseDpi = 96;

    DisplayScale() = default;
    // Dots per inch outside 96 to 960 (10 times 100 %) are taken as 96.
    explicit DisplayScale(int32_t dpi);

    int32_t Dpi() const { return dpi_; }
    bool IsIdentity() const { return dpi_ == kBaseDpi; }
    // 200 %, 300 %, ...: every canvas pixel becomes a square of whole device pixels.
    bool IsWhole() const { return dpi_ % kBaseDpi == 0; }

    // The first device pixel whose centre lies at or right of the logical edge x: device pixel d
    // shows logical pixel x exactly when ToDevice(x) <= d < ToDevice(x + 1). Also a length.
    int32_t ToDevice(int32_t x) const;
    // The logical pixel under the centre of device pixel d (negative ones included).
    int32_t ToLogical(int32_t d) const;
    DeviceRect ToDevice(const rectangle& logical) const;
    // The logical rectangle covering the device one.
    rectangle ToLogical(const DeviceRect& device) const;

    // The device pixels of a width x height frame whose colour depends on the logical pixels in
    // changed: the smooth filter also reads each pixel's neighbours, so its area reaches one
    // logical pixel further on every side. Clipped to the frame.
    DeviceRect AffectedArea(const rectangle& changed, int32_t width, int32_t height) const;

private:
    int32_t dpi_ = kBaseDpi;
};

// The logical frame: rows of RGB565 pixels.
struct FramePixels {
    const Pixel* first;
    int32_t stride; // pixels from one row to the next
    int32_t width, height;
};

// Fills area of the enlarged frame (inside ToDevice of the frame's size) into out, row by row,
// one 0x00RRGGBB value per device pixel, (right - left) values per row.
void ScaleFrame(const FramePixels& frame, const DisplayScale& scale, const DeviceRect& area,
                uint32_t* out);

} // namespace RenderEngine
