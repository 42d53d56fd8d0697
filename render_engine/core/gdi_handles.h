// Owning GDI handles for pictures made off-screen: the screen's device context, a memory device
// context with a bitmap selected and a screen-compatible bitmap; Windows only.
#pragma once

#include <windows.h>

namespace RenderEngine {

// The screen's device context, released when it goes out of scope.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc()
    {
        if (dc_)
            ReleaseDC(nullptr, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// A memory device context with a bitmap selected, deselected and deleted when it goes.
class SelectedBitmap {
public:
    SelectedBitmap(HDC screen, HBITMAP bitmap) : dc_(CreateCompatibleDC(screen))
    {
        if (dc_)
            previous_ = SelectObject(dc_, bitmap);
    }
    ~SelectedBitmap()
    {
        if (dc_) {
            SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// A bitmap compatible with the screen, deleted when it goes.
class ScreenBitmap {
public:
    ScreenBitmap(HDC screen, int width, int height)
        : bitmap_(CreateCompatibleBitmap(screen, width, height))
    {
    }
    ScreenBitmap(const ScreenBitmap&) = delete;
    ScreenBitmap& operator=(const ScreenBitmap&) = delete;
    ~ScreenBitmap()
    {
        if (bitmap_)
            DeleteObject(bitmap_);
    }
    HBITMAP Get() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

inline void Fill(HDC dc, int width, int height, COLORREF colour)
{
    RECT all = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

} // namespace RenderEngine
