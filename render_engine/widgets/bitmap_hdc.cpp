/*
 * Builds an off-screen surface for GDI drawing, a bitmap made to match the desktop and selected
 * into a memory context, and takes it down in the reverse order.
 */
#include "render_engine/widgets/bitmap_hdc.h"

#include "base/win/window_dc.h"

namespace RenderEngine {

void BitmapHDC::Release()
{
    // GDI cannot delete a bitmap while a context has it selected, so the old one goes back in
    // first.
    if (dc_)
        SelectObject(dc_.Get(), previousBitmap_);
    dc_.Reset();
    bitmap_.Reset();
    previousBitmap_ = nullptr;
    width_ = height_ = 0;
}

bool BitmapHDC::Create(int width, int height, COLORREF backgroundColor)
{
    Release();
    BaseWin::WindowDC screen(GetDesktopWindow());
    if (!screen)
        return false;
    bitmap_.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
    dc_.Reset(bitmap_ ? CreateCompatibleDC(screen.Get()) : nullptr);
    if (!dc_) {
        Release();
        return false;
    }
    previousBitmap_ = SelectObject(dc_.Get(), bitmap_.Get());
    SetMapMode(dc_.Get(), GetMapMode(screen.Get()));
    SetBkMode(dc_.Get(), TRANSPARENT);
    SetBkColor(dc_.Get(), backgroundColor);
    // An opaque output of no characters fills the whole rectangle with the background colour.
    RECT whole = {0, 0, width, height};
    ExtTextOutA(dc_.Get(), 0, 0, ETO_OPAQUE, &whole, "", 0, nullptr);
    // Set last, so a failed Create leaves both sizes at 0.
    width_ = width;
    height_ = height;
    return true;
}

} // namespace RenderEngine
