/*
 * Runs the target against a real window and reads the pixels back through GDI. A popup window is
 * created and given time to appear, the target takes its size from the client area, and a layer is
 * pushed, updated and presented. The result is checked twice, in the window and in a memory bitmap
 * filled by Paint. Shutdown comes before the window is destroyed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/target.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/test_texture.h"

using namespace RenderEngine;
using TestSupport::TestTexture;

namespace {

const char kScene[] = R"({
    "Widget": { "Main": { "Sprite": "blue", "TileMode": 3, "Widgets": ["Box"] },
                "Box": { "Type": "WidgetContainer", "Rect": "8, 8, 16, 16", "Sprite": "red",
                         "TileMode": 3 } }
})";

// Returns a visible window that the caller must destroy. A popup without a border has a client
// area as large as the window, so the view later measures exactly width by height.
HWND MakeWindow(int width, int height)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "TargetWindowTest";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "TargetWindowTest", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                  height, nullptr, nullptr, windowClass.hInstance, nullptr);
    // The window must be mapped on the display before drawing into it shows.
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // Messages are handled for about 300 milliseconds. The unsigned difference stays right even
    // when the tick count wraps around during the wait.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 300;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(10);
    }
    return window;
}

// A tolerance is needed because colours pass through 16-bit pixels: a full five-bit channel may
// come back as 248 instead of 255, depending on how it is widened.
bool IsColour(COLORREF pixel, int red, int green, int blue)
{
    return std::abs(GetRValue(pixel) - red) < 16 && std::abs(GetGValue(pixel) - green) < 16 &&
           std::abs(GetBValue(pixel) - blue) < 16;
}

TEST(TargetWindow, TakesTheClientAreaAndPresentsIntoTheWindow)
{
    TestTexture::Pictures() = {{"blue", {16, 16, 0x001F}}, {"red", {4, 4, 0xF800}}};
    ResourceManager manager;
    manager.SetTextureConstructor(TestTexture::Make);
    RegisterBuiltinTypes(manager);
    ASSERT_TRUE(manager.LoadScript(kScene, sizeof kScene - 1));
    HWND window = MakeWindow(128, 64);
    ASSERT_NE(window, nullptr);

    Target target;
    // Without a view rectangle the size comes from the window's client area.
    ASSERT_TRUE(target.Create(window, &manager, false, nullptr));
    EXPECT_EQ(target.GetViewSize().x, 128);
    EXPECT_EQ(target.GetViewSize().y, 64);
    EXPECT_EQ(manager.GetDimension("ViewWidth"), 128);
    ASSERT_NE(target.GetCanvas(), nullptr);

    auto* layer = new WidgetLayer;
    layer->SetName("Main");
    target.PushLayer(layer);
    target.Update(0.05f);
    target.Present();

    HDC dc = GetDC(window);
    EXPECT_TRUE(IsColour(GetPixel(dc, 2, 2), 0, 0, 255)) << std::hex << GetPixel(dc, 2, 2);
    EXPECT_TRUE(IsColour(GetPixel(dc, 10, 10), 255, 0, 0)) << std::hex << GetPixel(dc, 10, 10);
    ReleaseDC(window, dc);

    // Paint copies the whole last frame, for instance into a memory surface.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made to match the screen, since a new memory context holds a monochrome bitmap and a bitmap
    // matching that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 128, 64);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    target.Paint(memory);
    EXPECT_TRUE(IsColour(GetPixel(memory, 100, 50), 0, 0, 255));
    // Box spans 8 to 23 in both directions, so this is its last pixel.
    EXPECT_TRUE(IsColour(GetPixel(memory, 23, 23), 255, 0, 0));
    // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
    // first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    target.Shutdown();
    DestroyWindow(window);
}

} // namespace
