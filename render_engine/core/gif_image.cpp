/*
 * Decodes a GIF from memory through the flat GDI+ functions and draws single frames of it. Load
 * has to succeed first, and does so once per object: it sets the image, frame count and size that
 * FrameDelays and DrawFrame rely on. Until then there are no delays and drawing returns false.
 */
#include "render_engine/core/gif_image.h"

#include <gdiplus.h>

#include <cstring>

namespace RenderEngine {

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

constexpr PROPID kFrameDelay = 0x5100; // PropertyTagFrameDelay: one LONG per frame

// GDI+ is started once, on first use, and left running for the life of the process.
bool StartGdiplus()
{
    // A failed start is remembered as well, so each later Load returns false at once.
    static bool started = [] {
        ULONG_PTR token = 0;
        GdiplusStartupInput input;
        return GdiplusStartup(&token, &input, nullptr) == Ok;
    }();
    return started;
}

GpImage* Image(void* image)
{
    return static_cast<GpImage*>(image);
}

} // namespace

// The body runs before the members are destroyed, so the image goes while its stream still exists.
GifImage::~GifImage()
{
    if (image_)
        GdipDisposeImage(Image(image_));
}

bool GifImage::Load(const void* bytes, size_t size)
{
    if (image_ || !bytes || size == 0 || !StartGdiplus())
        return false;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return false;
    std::memcpy(GlobalLock(copy), bytes, size);
    GlobalUnlock(copy);
    // The stream frees the copy; GDI+ reads frames from it for as long as the image lives.
    if (CreateStreamOnHGlobal(copy, TRUE, stream_.GetAddressOf()) != S_OK) {
        // Ownership passes to the stream only on success, so a failure has to free the copy here.
        GlobalFree(copy);
        return false;
    }
    GpImage* image = nullptr;
    if (GdipLoadImageFromStream(stream_.Get(), &image) != Ok || !image)
        return false;
    image_ = image;
    // An image whose frames cannot be counted is treated as one still frame, which DrawFrame draws
    // without selecting.
    UINT dimensions = 0, frames = 0;
    if (GdipImageGetFrameDimensionsCount(image, &dimensions) != Ok || dimensions == 0 ||
        GdipImageGetFrameDimensionsList(image, &dimension_, 1) != Ok ||
        GdipImageGetFrameCount(image, &dimension_, &frames) != Ok)
        frames = 1;
    frameCount_ = int(frames);
    GdipGetImageWidth(image, &width_);
    GdipGetImageHeight(image, &height_);
    return true;
}

std::vector<int> GifImage::FrameDelays() const
{
    std::vector<int> delays(size_t(frameCount_), 0);
    UINT size = 0;
    if (!image_ || GdipGetPropertyItemSize(Image(image_), kFrameDelay, &size) != Ok ||
        size < sizeof(PropertyItem))
        return delays;
    // GDI+ puts the item's header and the data its value points to in one block, so the buffer is
    // larger than a PropertyItem.
    std::vector<unsigned char> buffer(size);
    PropertyItem* item = reinterpret_cast<PropertyItem*>(buffer.data());
    if (GdipGetPropertyItem(Image(image_), kFrameDelay, size, item) != Ok || !item->value)
        return delays;
    // The length is in bytes: 12 means three delays, and frames beyond them keep 0.
    size_t stated = item->length / sizeof(LONG);
    for (size_t i = 0; i < delays.size() && i < stated; ++i) {
        LONG delay;
        std::memcpy(&delay, static_cast<const char*>(item->value) + i * sizeof(LONG), sizeof delay);
        delays[i] = int(delay);
    }
    return delays;
}

bool GifImage::DrawFrame(int index, HDC dc)
{
    if (!image_ || index < 0 || index >= frameCount_)
        return false;
    if (frameCount_ > 1 &&
        GdipImageSelectActiveFrame(Image(image_), &dimension_, UINT(index)) != Ok)
        return false;
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(dc, &graphics) != Ok)
        return false;
    // The explicit size keeps GDI+ from scaling the picture by its stated resolution.
    GpStatus status = GdipDrawImageRectI(graphics, Image(image_), 0, 0, INT(width_), INT(height_));
    GdipDeleteGraphics(graphics);
    return status == Ok;
}

} // namespace RenderEngine
