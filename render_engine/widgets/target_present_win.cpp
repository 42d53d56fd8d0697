// Copying the composed canvas into the bound window: block by block at 100 %, enlarged by the
// monitor's scale otherwise.
#include <windows.h>

#include <vector>

#include "base/win/window_dc.h"
#include "render_engine/widgets/target.h"

namespace RenderEngine {

namespace {

// The canvas's composed pixels.
FramePixels CanvasFrame(const WCanvas& canvas)
{
    const SourceRows rows = canvas.BlockSource(0, 0);
    return {rows.first, rows.stride, canvas.GetWidth(), canvas.GetHeight()};
}

// Enlarges area of the frame and copies it to dc, whose device origin shows the frame's.
bool CopyScaled(HDC dc, POINT origin, const FramePixels& frame, const DisplayScale& scale,
                const DeviceRect& area)
{
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return true;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    ScaleFrame(frame, scale, area, pixels.data());
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return SetDIBitsToDevice(dc, origin.x + area.left, origin.y + area.top, DWORD(width),
                             DWORD(height), 0, 0, 0, UINT(height), pixels.data(), &info,
                             DIB_RGB_COLORS) != 0;
}

struct ScaledCopy {
    HDC dc;
    POINT origin;
    FramePixels frame;
    DisplayScale scale;
};

// A rendered block reaches the device pixels around it that the filter mixes it into.
bool CopyScaledBlock(void* context, const WCanvasBlock&, int32_t column, int32_t row)
{
    const ScaledCopy& copy = *static_cast<ScaledCopy*>(context);
    const rectangle block = {column * kBlockWidth, row * kBlockHeight, kBlockWidth, kBlockHeight};
    return CopyScaled(copy.dc, copy.origin, copy.frame, copy.scale,
                      copy.scale.AffectedArea(block, copy.frame.width, copy.frame.height));
}

} // namespace

void Target::Paint(HDC dc)
{
    if (!canvas_)
        return;
    // What changed since the last frame is composed first, so that the window's first paint
    // shows the first frame rather than waiting for the frame timer's first tick; the whole
    // canvas is copied below, so the next frame has none of it left to copy.
    PresentBlocks(nullptr, nullptr);
    if (displayScale_.IsIdentity()) {
        canvas_->PaintTo(dc, view_.x, view_.y);
        return;
    }
    const FramePixels frame = CanvasFrame(*canvas_);
    const POINT origin = {displayScale_.ToDevice(view_.x), displayScale_.ToDevice(view_.y)};
    CopyScaled(dc, origin, frame, displayScale_,
               {0, 0, displayScale_.ToDevice(frame.width), displayScale_.ToDevice(frame.height)});
}

void Target::Present()
{
    if (!canvas_)
        return;
    if (!window_ || !IsWindow(window_)) {
        PresentBlocks(nullptr, nullptr);
        return;
    }
    RenderFrame();
    // A steady frame copies nothing: it need not borrow the window's device context either.
    if (!canvas_->HasChangedBlocks()) {
        canvas_->PresentBlocks(nullptr, nullptr);
        return;
    }
    BaseWin::WindowDC dc(window_);
    if (displayScale_.IsIdentity()) {
        canvas_->Present(dc.Get(), view_.x, view_.y);
        return;
    }
    ScaledCopy copy = {dc.Get(),
                       {displayScale_.ToDevice(view_.x), displayScale_.ToDevice(view_.y)},
                       CanvasFrame(*canvas_),
                       displayScale_};
    canvas_->PresentBlocks(CopyScaledBlock, &copy);
}

} // namespace RenderEngine
