#include "render_engine/widgets/bitmap_hdc.h"

namespace RenderEngine {

void BitmapHDC::Release()
{
    if (dc_) {
        SelectObject(dc_, previousBitmap_);
        DeleteDC(dc_);
    }
    if (bitmap_)
        DeleteObject(bitmap_);
    dc_ = nullptr;
    bitmap_ = nullptr;
    previousBitmap_ = nullptr;
    width_ = height_ = 0;
}

bool BitmapHDC::Create(int width, int height, COLORREF backgroundColor)
{
    Release();
    HWND desktop = GetDesktopWindow();
    HDC screen = ::GetDC(desktop);
    if (!screen)
        return false;
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    dc_ = bitmap_ ? CreateCompatibleDC(screen) : nullptr;
    if (!dc_) {
        ReleaseDC(desktop, screen);
        Release();
        return false;
    }
    previousBitmap_ = SelectObject(dc_, bitmap_);
    SetMapMode(dc_, GetMapMode(screen));
    SetBkMode(dc_, TRANSPARENT);
    SetBkColor(dc_, backgroundColor);
    // An opaque output of no characters fills the whole rectangle with the background colour.
    RECT whole = {0, 0, width, height};
    ExtTextOutA(dc_, 0, 0, ETO_OPAQUE, &whole, "", 0, nullptr);
    width_ = width;
    height_ = height;
    ReleaseDC(desktop, screen);
    return true;
}

} // namespace RenderEngine
