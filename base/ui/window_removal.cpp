#include "base/ui/window_removal.h"

void TakeOffScreen(HWND window)
{
    // The window owns the region once it is set.
    SetWindowRgn(window, CreateRectRgn(0, 0, 0, 0), TRUE);
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) & ~WS_VISIBLE);
}

void DestroyWithoutHiding(HWND window)
{
    TakeOffScreen(window);
    DestroyWindow(window);
}
