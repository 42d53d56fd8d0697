// Copying canvas blocks to a device context: pixels land where the view puts them, 565 becomes the
// device's colours, and nothing outside the view rectangle is touched.
#include <windows.h>

#include <gtest/gtest.h>

#include "render_engine/raster/w_canvas.h"

using namespace RenderEngine;

namespace {

class MemoryDc {
public:
    MemoryDc(int width, int height) : width_(width)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_),
                                   nullptr, 0);
        previous_ = SelectObject(dc_, bitmap_);
    }
    ~MemoryDc()
    {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Get() const { return dc_; }
    uint32_t At(int x, int y)
    {
        GdiFlush();
        return bits_[y * width_ + x] & 0xFFFFFF;
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
    uint32_t* bits_ = nullptr;
};

TEST(CanvasPresent, CopiesChangedBlocksInsideTheView)
{
    MemoryDc device(300, 120);
    WCanvas canvas(130, 40); // 3 x 2 blocks over 192 x 64 pixels
    canvas.FillAll(0xFFFF);
    EXPECT_EQ(canvas.Present(device.Get(), 10, 5), kOk);
    EXPECT_EQ(device.At(10, 5), 0xFFFFFFu);
    EXPECT_EQ(device.At(139, 44), 0xFFFFFFu);
    EXPECT_EQ(device.At(9, 5), 0u);
    EXPECT_EQ(device.At(140, 5), 0u); // the blocks are wider than the view: clipped
    EXPECT_EQ(device.At(10, 45), 0u);

    // A red square in block (1, 0) over a black background: only that block has a new request
    // count, so only it is redrawn and copied; the others keep their white on the device.
    WBitmap red;
    ASSERT_EQ(red.Create(4, 4), kOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            red.RowPixels(y)[x] = 0xF800;
    canvas.SetDrawPosition(70, 2);
    canvas.Draw(red, 4);
    canvas.FillAll(0x0000);
    EXPECT_EQ(canvas.Present(device.Get(), 10, 5), kOk);
    EXPECT_EQ(device.At(80, 7), 0xFF0000u);
    EXPECT_EQ(device.At(76, 5), 0u);
    EXPECT_EQ(device.At(10, 5), 0xFFFFFFu);
}

TEST(CanvasPresent, WideViewsCopyEveryBlockFromItsOwnPlace)
{
    MemoryDc device(2120, 80);
    WCanvas canvas(2100, 70); // 33 x 3 blocks
    // A red square over blue in the last block of the bottom row, one pixel in from its corner.
    WBitmap red;
    ASSERT_EQ(red.Create(4, 4), kOk);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            red.RowPixels(y)[x] = 0xF800;
    canvas.SetDrawPosition(32 * kBlockWidth + 1, 2 * kBlockHeight + 1);
    canvas.Draw(red, 4);
    canvas.FillAll(0x001F);
    EXPECT_EQ(canvas.Present(device.Get(), 0, 0), kOk);
    EXPECT_EQ(device.At(2049, 65), 0xFF0000u);
    EXPECT_EQ(device.At(2048, 64), 0x0000FFu);
    EXPECT_EQ(device.At(2099, 69), 0x0000FFu);
    EXPECT_EQ(device.At(1985, 65), 0x0000FFu) << "the block before it is its own";
    EXPECT_EQ(device.At(2049, 33), 0x0000FFu) << "the block above it is its own";
    EXPECT_EQ(device.At(2100, 65), 0u) << "clipped to the view";
}

TEST(CanvasPresent, PaintToCopiesTheWholeView)
{
    MemoryDc device(200, 100);
    WCanvas canvas(70, 33);
    canvas.FillAll(0x001F);
    canvas.PresentBlocks(nullptr, nullptr);
    EXPECT_EQ(canvas.PaintTo(device.Get(), 1, 2), kOk);
    EXPECT_EQ(device.At(1, 2), 0x0000FFu);
    EXPECT_EQ(device.At(70, 34), 0x0000FFu);
    EXPECT_EQ(device.At(71, 34), 0u);
    EXPECT_EQ(device.At(70, 35), 0u);
}

} // namespace
