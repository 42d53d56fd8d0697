// What a texture needs of the render target it draws on: the frame time and the block canvas.
// The render target implements it; a target without a canvas draws nothing.
#pragma once

#include <cstdint>

namespace RenderEngine {

class WCanvas;

// View coordinates: x, y, width and height in pixels.
struct rectangle {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// A point in view coordinates, or a hotspot inside a picture.
struct point {
    int32_t x;
    int32_t y;
};

class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    virtual float GetTime() = 0;
    virtual WCanvas* GetCanvas() = 0;
};

} // namespace RenderEngine
