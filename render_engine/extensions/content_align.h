// Placing content inside a widget's rectangle by the alignment values of the text-drawing flags
// (DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM), which skin scripts give as numbers.
#pragma once

namespace RenderEngine {

enum ContentAlign { kAlignCentre = 1, kAlignRight = 2, kAlignMiddle = 4, kAlignBottom = 8 };

// The offset from the left (top) edge of space at which content of size starts: centred for
// kAlignCentre (kAlignMiddle), at the far edge for kAlignRight (kAlignBottom), else 0.
inline int AlignOffsetX(int space, int size, int hAlign)
{
    return hAlign == kAlignCentre ? (space - size) / 2 : hAlign == kAlignRight ? space - size : 0;
}

inline int AlignOffsetY(int space, int size, int vAlign)
{
    return vAlign == kAlignMiddle ? (space - size) / 2 : vAlign == kAlignBottom ? space - size : 0;
}

} // namespace RenderEngine
