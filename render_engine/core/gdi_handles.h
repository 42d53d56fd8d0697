// The GDI objects of pictures made off-screen, over the owning types of base/win: the screen's
// device context, a memory device context with a bitmap selected and a screen-compatible bitmap;
// Windows only.
#pragma once

#include "base/win/unique_handle.h"
#include "base/win/window_dc.h"

#include <windows.h>

namespace RenderEngine {

// The screen's device context, released when it goes out of scope.
class ScreenDc : public BaseWin::WindowDC {
public:
    ScreenDc() : WindowDC(nullptr) {}
};

// A memory device context with a bitmap selected, deselected and deleted when it goes.
class SelectedBitmap {
public:
    SelectedBitmap(HDC screen, HBITMAP bitmap)
        : dc_(CreateCompatibleDC(screen)), selected_(dc_.Get(), dc_ ? bitmap : nullptr)
    {
    }
    HDC Get() const { return dc_.Get(); }

private:
    BaseWin::UniqueMemoryDC dc_;
    BaseWin::SelectedObject selected_; // declared after the context: selected back first
};

// A bitmap compatible with the screen, deleted when it goes.
class ScreenBitmap : public BaseWin::UniqueGdiObject<HBITMAP> {
public:
    ScreenBitmap(HDC screen, int width, int height)
        : BaseWin::UniqueGdiObject<HBITMAP>(CreateCompatibleBitmap(screen, width, height))
    {
    }
};

inline void Fill(HDC dc, int width, int height, COLORREF colour)
{
    RECT all = {0, 0, width, height};
    BaseWin::UniqueGdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &all, brush.Get());
}

} // namespace RenderEngine
