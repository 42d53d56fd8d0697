#include "app/display_dpi.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

GetDpiForWindowFunction DpiForWindow()
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<GetDpiForWindowFunction>(
                        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                  : nullptr;
}

} // namespace

RenderEngine::DisplayScale ScreenDisplayScale()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen)
        ReleaseDC(nullptr, screen);
    return RenderEngine::DisplayScale(dpi);
}

RenderEngine::DisplayScale WindowDisplayScale(HWND window)
{
    static const GetDpiForWindowFunction dpiForWindow = DpiForWindow();
    const UINT dpi = dpiForWindow && window ? dpiForWindow(window) : 0;
    return dpi != 0 ? RenderEngine::DisplayScale(int32_t(dpi)) : ScreenDisplayScale();
}
