// A memory device context with a screen-compatible bitmap selected, filled with one colour: the
// surface text is drawn on before it becomes a texture.
#pragma once

#include "base/win/unique_handle.h"

#include <windows.h>

namespace RenderEngine {

class BitmapHDC {
public:
    BitmapHDC() = default;
    BitmapHDC(const BitmapHDC&) = delete;
    BitmapHDC& operator=(const BitmapHDC&) = delete;
    ~BitmapHDC() { Release(); }

    // Replaces any previous surface with one of width x height filled with backgroundColor;
    // text drawn on it leaves the background transparent. False when GDI refuses.
    bool Create(int width, int height, COLORREF backgroundColor);

    HDC GetDC() const { return dc_.Get(); }
    HBITMAP GetBitmap() const { return bitmap_.Get(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

private:
    void Release();

    BaseWin::UniqueGdiObject<HBITMAP> bitmap_;
    BaseWin::UniqueMemoryDC dc_;
    HGDIOBJ previousBitmap_ = nullptr; // selected back before the device context goes
    int width_ = 0;
    int height_ = 0;
};

} // namespace RenderEngine
