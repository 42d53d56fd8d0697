// Copying the canvas's blocks to a Windows device context.
#include <windows.h>

#include <algorithm>

#include "render_engine/raster/w_canvas.h"

namespace RenderEngine {

namespace {

// With BI_BITFIELDS, GDI expects the three colour masks directly after the header, so the order of
// these fields matters.
struct Bitfields565 {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

// The rows as a top-down 16-bit DIB (negative height).
Bitfields565 DescribeRows(const SourceRows& source)
{
    Bitfields565 info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    // GDI derives the distance between rows from this width, so it is the full stride and not the
    // width to be copied. DIB rows are padded to 4 bytes, which the 8-byte pitch already
    // satisfies.
    info.header.biWidth = source.stride;
    info.header.biHeight = -source.rows;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    return info;
}

// Copies width x height pixels from the top of source's rows, starting source.x pixels in.
bool CopyPixels(HDC dc, int32_t x, int32_t y, const SourceRows& source, int32_t width,
                int32_t height)
{
    Bitfields565 info = DescribeRows(source);
    int lines =
        SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), source.x, 0, 0, UINT(source.rows),
                          source.first, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    // SetDIBitsToDevice returns the number of lines set, and zero on failure.
    return lines != 0;
}

// Carries Present's arguments through the callback's untyped context; it can live on the stack
// because PresentBlocks calls back before it returns.
struct BlockTarget {
    const WCanvas* canvas;
    HDC dc;
    int32_t x, y;
};

bool CopyBlock(void* context, const WCanvasBlock&, int32_t column, int32_t row)
{
    const BlockTarget& target = *static_cast<BlockTarget*>(context);
    // With the canvas at (10, 10), block (2, 1) goes to (10 + 128, 10 + 32) = (138, 42).
    return CopyPixels(target.dc, target.x + column * kBlockWidth, target.y + row * kBlockHeight,
                      target.canvas->BlockSource(column, row), kBlockWidth, kBlockHeight);
}

} // namespace

Result WCanvas::Present(HDC__* dc, int32_t x, int32_t y)
{
    // Without a surface the frame is still ended, and the device context is left alone.
    if (!data_)
        return PresentBlocks(nullptr, nullptr);
    int saved = SaveDC(dc);
    // The edge blocks may reach past the view: a view 100 wide has a surface of 128, and the clip
    // hides the last 28 columns. RestoreDC takes the clip off again.
    IntersectClipRect(dc, x, y, x + viewWidth_, y + viewHeight_);
    BlockTarget target = {this, dc, x, y};
    Result result = PresentBlocks(CopyBlock, &target);
    RestoreDC(dc, saved);
    return result;
}

Result WCanvas::PaintTo(HDC__* dc, int32_t x, int32_t y)
{
    if (!data_)
        return kNoData;
    // The parentheses keep the min macro of windows.h from expanding here. Queued requests are
    // neither run nor discarded by this copy.
    int32_t width = (std::min)(viewWidth_, data_->width);
    int32_t height = (std::min)(viewHeight_, data_->height);
    const SourceRows surface = {data_->pixels, data_->pitch / 2, height, 0};
    return CopyPixels(dc, x, y, surface, width, height) ? kOk : kDeviceCopy;
}

} // namespace RenderEngine
