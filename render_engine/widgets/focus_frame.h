// How a widget shows that it has the keyboard focus: a 1-pixel frame along the inside of its
// rectangle (solid in a skin's colour, or dotted by default) or a sprite of the skin drawn over it.
#pragma once

#include "render_engine/core/draw_target.h"
#include "render_engine/raster/raster_types.h"
#include "render_engine/raster/w_bitmap.h"

#include <string>

namespace RenderEngine {

class ResourceManager;
class Sprite;

// The dotted frame's colour when the skin names none: the link blue of the shipped skin, which
// shows on its light panel as on its orange and white buttons.
constexpr Pixel kDefaultFocusColour = RgbTo565(0x2F, 0x7D, 0xE1);

class FocusFrame {
public:
    // The value of a widget's "focus" key: "r, g, b" is a solid frame of that colour, the name of
    // a sprite draws that sprite at the widget's corner; empty or anything else keeps the default
    // dotted frame.
    void Load(ResourceManager* manager, const std::string& value);
    // Draws the focus over rect: nothing for an empty rectangle.
    void Draw(DrawTarget* target, const rectangle& rect);

private:
    // The edge pictures for a rectangle of width x height, made again when the size changed.
    bool PrepareEdges(int32_t width, int32_t height);
    bool FillEdge(WBitmap& edge, int32_t width, int32_t height);

    Pixel colour_ = kDefaultFocusColour;
    bool dotted_ = true;
    Sprite* sprite_ = nullptr; // owned by the resource manager
    WBitmap across_;           // the top and bottom edges
    WBitmap down_;             // the left and right edges
};

} // namespace RenderEngine
