/*
 * Shows the keyboard focus by drawing either a sprite or four thin edges on the target's canvas.
 * Load settles the look from the script's value; Draw then builds the edges on demand through
 * PrepareEdges. Two bitmaps serve the four sides and are kept until Load runs or the size changes.
 */
#include "render_engine/widgets/focus_frame.h"

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/core/sprite.h"
#include "render_engine/raster/w_canvas.h"

namespace RenderEngine {

namespace {

constexpr int kColourKeyedCopy = 4; // the canvas's plain blit: magenta pixels stay holes

} // namespace

void FocusFrame::Load(ResourceManager* manager, const std::string& value)
{
    colour_ = kDefaultFocusColour;
    dotted_ = true;
    sprite_ = nullptr;
    uint32_t rgb = 0;
    if (ParseColor(value, rgb)) {
        // The red part sits in the low byte: 0x0000FF becomes pure red.
        colour_ = RgbTo565(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        // The colour key itself would draw nothing.
        if (colour_ == kColourKey)
            colour_ = kDefaultFocusColour;
        dotted_ = false;
    } else if (manager && !value.empty()) {
        sprite_ = manager->GetSprite(value.c_str());
    }
    // FillEdge reuses an edge by its size alone, so the old ones have to go or they would keep the
    // former colour.
    across_.Release();
    down_.Release();
}

bool FocusFrame::FillEdge(WBitmap& edge, int32_t width, int32_t height)
{
    if (edge.GetWidth() == width && edge.GetHeight() == height)
        return true;
    if (edge.Create(width, height) != kOk)
        return false;
    // Every second pixel along the edge, counted from the corner, like the system's focus frame.
    for (int32_t y = 0; y < height; ++y) {
        Pixel* row = edge.RowPixels(y);
        // In a dotted edge 5 wide, pixels 0, 2 and 4 get the colour; 1 and 3 get the key and stay
        // holes.
        for (int32_t x = 0; x < width; ++x)
            row[x] = dotted_ && (x + y) % 2 ? kColourKey : colour_;
    }
    return true;
}

bool FocusFrame::PrepareEdges(int32_t width, int32_t height)
{
    return FillEdge(across_, width, 1) && FillEdge(down_, 1, height);
}

void FocusFrame::Draw(DrawTarget* target, const rectangle& rect)
{
    if (!target || rect.width <= 0 || rect.height <= 0)
        return;
    if (sprite_) {
        DrawSprite(rect.x, rect.y, sprite_, target);
        return;
    }
    WCanvas* canvas = target->GetCanvas();
    if (!canvas || !PrepareEdges(rect.width, rect.height))
        return;
    // The last column and row are still inside: x = 10 with width 20 puts the right edge at 29.
    const int32_t right = rect.x + rect.width - 1, bottom = rect.y + rect.height - 1;
    const struct {
        const WBitmap& edge;
        int32_t x, y;
    } edges[] = {{across_, rect.x, rect.y},
                 {across_, rect.x, bottom},
                 {down_, rect.x, rect.y},
                 {down_, right, rect.y}};
    for (const auto& placed : edges) {
        canvas->SetDrawPosition(placed.x, placed.y);
        canvas->Draw(placed.edge, kColourKeyedCopy);
    }
}

} // namespace RenderEngine
