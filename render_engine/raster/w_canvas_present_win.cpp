// Copying the canvas's blocks to a Windows device context.
#include <windows.h>

#include <algorithm>

#include "w_canvas.h"

namespace RenderEngine {

namespace {

struct Bitfields565 {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};

// The pixels as a top-down 16-bit DIB (negative height) whose rows are pitch / 2 pixels long.
Bitfields565 DescribePixels(const BitmapData& data, int32_t height)
{
    Bitfields565 info = {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = data.pitch / 2;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 16;
    info.header.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    return info;
}

bool CopyPixels(HDC dc, int32_t x, int32_t y, const BitmapData& data, int32_t width, int32_t height)
{
    Bitfields565 info = DescribePixels(data, height);
    int lines =
        SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), data.pixels,
                          reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    return lines != 0;
}

struct BlockTarget {
    HDC dc;
    int32_t x, y;
};

bool CopyBlock(void* context, const WCanvasBlock& block, int32_t column, int32_t row)
{
    const BlockTarget& target = *static_cast<BlockTarget*>(context);
    return CopyPixels(target.dc, target.x + column * kBlockWidth, target.y + row * kBlockHeight,
                      *block.Data(), kBlockWidth, kBlockHeight);
}

} // namespace

Result WCanvas::Present(HDC__* dc, int32_t x, int32_t y)
{
    if (!data_)
        return PresentBlocks(nullptr, nullptr);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, x, y, x + viewWidth_, y + viewHeight_);
    BlockTarget target = {dc, x, y};
    Result result = PresentBlocks(CopyBlock, &target);
    RestoreDC(dc, saved);
    return result;
}

Result WCanvas::PaintTo(HDC__* dc, int32_t x, int32_t y)
{
    if (!data_)
        return kNoData;
    int32_t width = (std::min)(viewWidth_, data_->width);
    int32_t height = (std::min)(viewHeight_, data_->height);
    return CopyPixels(dc, x, y, *data_, width, height) ? kOk : kDeviceCopy;
}

} // namespace RenderEngine
