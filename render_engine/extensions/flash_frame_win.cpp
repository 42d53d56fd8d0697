// The movie frame's way from the host's 32-bit surface into the widget's texture: through a
// screen-compatible bitmap kept between frames, with the key colour made transparent.
#include <windows.h>

#include "render_engine/extensions/flash.h"
#include "render_engine/extensions/flash_host.h"
#include "render_engine/core/texture_interface.h"

namespace RenderEngine {

void Flash::DeleteMovieBitmap()
{
    if (movieBitmap_)
        DeleteObject(movieBitmap_);
    movieBitmap_ = nullptr;
}

void Flash::CopySurfaceToTexture()
{
    const int width = host_->GetWidth(), height = host_->GetHeight();
    HWND desktop = GetDesktopWindow();
    HDC screen = GetDC(desktop);
    HDC dc = CreateCompatibleDC(screen);
    BITMAP size = {};
    if (movieBitmap_ && (GetObjectA(movieBitmap_, sizeof size, &size) != sizeof size ||
                         size.bmWidth != width || size.bmHeight != height))
        DeleteMovieBitmap();
    if (!movieBitmap_)
        movieBitmap_ = CreateCompatibleBitmap(screen, width, height);
    if (movieBitmap_) {
        HGDIOBJ previous = SelectObject(dc, movieBitmap_);
        const RECT area = {0, 0, width, height};
        HBRUSH fill = CreateSolidBrush(bkColor_);
        FillRect(dc, &area, fill);
        DeleteObject(fill);
        BitBlt(dc, 0, 0, width, height, host_->GetSurfaceDC(), 0, 0, SRCCOPY);
        SelectObject(dc, previous);
        if (movieTexture_)
            movieTexture_->LoadFromBitmap(movieBitmap_, bkColor_);
        movieSprite_.SetTextureRect({0, 0, width, height});
    }
    DeleteDC(dc);
    ReleaseDC(desktop, screen);
}

} // namespace RenderEngine
