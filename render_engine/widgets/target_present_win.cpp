// Copying the composed canvas into the bound window.
#include <windows.h>

#include "base/win/window_dc.h"
#include "render_engine/widgets/target.h"

namespace RenderEngine {

void Target::Paint(HDC dc)
{
    if (canvas_)
        canvas_->PaintTo(dc, view_.x, view_.y);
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
    canvas_->Present(dc.Get(), view_.x, view_.y);
}

} // namespace RenderEngine
