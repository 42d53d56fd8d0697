// The movie frame's way from the host's 32-bit surface into the widget's texture: through a
// screen-compatible bitmap kept between frames, with the key colour made transparent.
#include <windows.h>

#include "base/win/unique_handle.h"
#include "base/win/window_dc.h"
#include "render_engine/core/texture_interface.h"
#include "render_engine/extensions/flash.h"
#include "render_engine/extensions/flash_host.h"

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
    BaseWin::WindowDC screen(GetDesktopWindow());
    BaseWin::UniqueMemoryDC dc(CreateCompatibleDC(screen.Get()));
    BITMAP size = {};
    if (movieBitmap_ && (GetObjectA(movieBitmap_, sizeof size, &size) != sizeof size ||
                         size.bmWidth != width || size.bmHeight != height))
        DeleteMovieBitmap();
    if (!movieBitmap_)
        movieBitmap_ = CreateCompatibleBitmap(screen.Get(), width, height);
    if (movieBitmap_) {
        {
            // The bitmap is selected out again before the texture reads it.
            BaseWin::SelectedObject selected(dc.Get(), movieBitmap_);
            const RECT area = {0, 0, width, height};
            BaseWin::UniqueGdiObject<HBRUSH> fill(CreateSolidBrush(bkColor_));
            FillRect(dc.Get(), &area, fill.Get());
            BitBlt(dc.Get(), 0, 0, width, height, host_->GetSurfaceDC(), 0, 0, SRCCOPY);
        }
        if (movieTexture_)
            movieTexture_->LoadFromBitmap(movieBitmap_, bkColor_);
        movieSprite_.SetTextureRect({0, 0, width, height});
    }
}

} // namespace RenderEngine
