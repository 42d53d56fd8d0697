// The bitmap a list box renders its rows on: rich text measured and drawn with GDI on Windows.
// The list box's paging and scroll bar only need the heights it reports, so tests may give a
// list box a surface of their own.
#pragma once

#include <string>

#include "render_engine/core/texture_interface.h"

struct HFONT__;

namespace RenderEngine {

struct ListTextStyle {
    HFONT__* font;      // none: the surface's default font
    COLORREF textColor; // of the text outside font colour tags
    COLORREF transColor;
};

class ListTextSurface {
public:
    virtual ~ListTextSurface() = default;
    // Starts a rendering on a bitmap of width x height: made, filled with the transparent colour,
    // at the first call and whenever the size changes; otherwise refilled from fillTop down.
    // False when no bitmap can be made.
    virtual bool Begin(int width, int height, int fillTop, const ListTextStyle& style) = 0;
    // The height of text laid out in a box of width (no line space).
    virtual int Measure(const std::string& text, int width, int height, int format) = 0;
    virtual void Draw(const std::string& text, int top, int width, int height, int format) = 0;
    // Ends the rendering (the surface's own font is selected again).
    virtual void End() = 0;
    // The rendering; stays owned by the surface.
    virtual HBITMAP GetBitmap() = 0;
};

// The GDI surface on Windows; null elsewhere, where a list box then renders nothing.
ListTextSurface* NewListTextSurface();

} // namespace RenderEngine
