// The render target of the main window: composes the layers front to back into a view-sized
// block canvas and copies the changed blocks to the window.
#pragma once

#include <cstdint>
#include <vector>

#include "render_engine/raster/w_canvas.h"
#include "render_engine/widgets/i_target.h"

namespace RenderEngine {

class Target : public ITarget {
public:
    Target() = default;
    ~Target() override;
    // Copies the whole last composed image to dc at the view origin.
    void Paint(HDC__* dc) override;
    // Composes the frame and copies the changed blocks to the window, if it still exists.
    void Present() override;
    // Also replaces the canvas with one of the new view size.
    void SetViewRect(const rectangle* view) override;
    bool DrawsBackToFront() override { return false; }
    // Draws widget with the canvas's dirty mode set from the widget's dirty flag.
    void DrawWidget(Widget* widget) override;
    WCanvas* GetCanvas() override { return canvas_; }

    // Composes the layers, shade, background and background colour into the canvas.
    void RenderFrame();
    // Composes the frame and hands each changed block to copy (which may be null).
    Result PresentBlocks(WCanvas::BlockCopy copy, void* context);
    // Whether the last frame composed changed any block (a steady frame changes none).
    bool LastFrameChanged() const { return lastFrameChanged_; }

private:
    void SetDirtyModeFromStack();

    WCanvas* canvas_ = nullptr; // owned
    bool lastFrameChanged_ = false;
    std::vector<uint8_t> dirtyStack_ = {0};
};

// A COLORREF (red in the low byte) as a 16-bit 5-6-5 pixel.
uint16_t ColourTo565(uint32_t colour);

} // namespace RenderEngine
