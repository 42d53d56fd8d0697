#include "render_engine/core/picture_decoding.h"

#include <cstdint>
#include <cstring>

#include "render_engine/core/bitmap_conversion.h"
#include "render_engine/core/gif_image.h"

namespace RenderEngine {

namespace {

constexpr long kHimetricPerInch = 2540;

// Every frame of the GIF as a plain bitmap of its own, kPictureHole where the frame is transparent.
bool DecodeFrames(GifImage& gif, std::vector<std::unique_ptr<WBitmap>>& frames)
{
    ScreenDc screen;
    if (!screen.Get())
        return false;
    ScreenBitmap canvas(screen.Get(), gif.Width(), gif.Height());
    if (!canvas.Get())
        return false;
    for (int index = 0; index < gif.FrameCount(); ++index) {
        bool drawn;
        {
            SelectedBitmap target(screen.Get(), canvas.Get());
            Fill(target.Get(), gif.Width(), gif.Height(), kPictureHole);
            drawn = target.Get() && gif.DrawFrame(index, target.Get());
        }
        std::unique_ptr<WBitmap> frame(new WBitmap);
        if (!drawn || !ConvertToPlain(canvas.Get(), *frame))
            return false;
        frames.push_back(std::move(frame));
    }
    return true;
}

} // namespace

bool IsTga(const unsigned char* bytes, size_t size)
{
    static const unsigned char kRaw[8] = {0, 0, 2, 0, 0, 0, 0, 0};
    static const unsigned char kRunLength[8] = {0, 0, 10, 0, 0, 0, 0, 0};
    return size >= 8 && (!std::memcmp(bytes, kRaw, 8) || !std::memcmp(bytes, kRunLength, 8));
}

bool IsBmp(const unsigned char* bytes, size_t size)
{
    return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool IsGif(const void* bytes, size_t size)
{
    return size >= 3 && std::memcmp(bytes, "GIF", 3) == 0;
}

// All frames are decoded here, once: draws of several frames may wait in the canvas at the same
// time (widgets sharing the animation in different states), so every frame keeps its own pixels
// and selecting one only points at it.
// Every frame of an animation stays decoded for the texture's life: past this many pixels in
// all (64 MiB of 565 pixels) a GIF is shown as a still picture instead.
constexpr uint64_t kMaxAnimationPixels = uint64_t(32) << 20;

bool DecodeAnimatedGif(const void* bytes, size_t size,
                       std::vector<std::unique_ptr<WBitmap>>& frames, std::vector<int>& delays)
{
    GifImage image;
    if (!image.Load(bytes, size) || image.FrameCount() <= 1)
        return false; // a single frame is an ordinary picture
    if (uint64_t(image.Width()) * uint64_t(image.Height()) * uint64_t(image.FrameCount()) >
        kMaxAnimationPixels)
        return false;
    if (!DecodeFrames(image, frames))
        return false;
    for (int delay : image.FrameDelays())
        delays.push_back(delay * 10);
    return true;
}

Microsoft::WRL::ComPtr<IPicture> OpenOlePicture(HGLOBAL memory, size_t size)
{
    Microsoft::WRL::ComPtr<IStream> stream;
    Microsoft::WRL::ComPtr<IPicture> picture;
    if (CreateStreamOnHGlobal(memory, FALSE, stream.GetAddressOf()) != S_OK ||
        OleLoadPicture(stream.Get(), LONG(size), FALSE, IID_IPicture,
                       reinterpret_cast<void**>(picture.GetAddressOf())) != S_OK)
        return nullptr;
    return picture;
}

std::unique_ptr<ScreenBitmap> RenderPicture(IPicture* picture, COLORREF background)
{
    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    if (!picture || picture->get_Width(&himetricWidth) != S_OK ||
        picture->get_Height(&himetricHeight) != S_OK)
        return nullptr;
    ScreenDc screen;
    if (!screen.Get())
        return nullptr;
    int width = MulDiv(himetricWidth, GetDeviceCaps(screen.Get(), LOGPIXELSX), kHimetricPerInch);
    int height = MulDiv(himetricHeight, GetDeviceCaps(screen.Get(), LOGPIXELSY), kHimetricPerInch);
    if (width <= 0 || height <= 0)
        return nullptr;
    std::unique_ptr<ScreenBitmap> bitmap(new ScreenBitmap(screen.Get(), width, height));
    if (!bitmap->Get())
        return nullptr;
    bool rendered;
    {
        SelectedBitmap target(screen.Get(), bitmap->Get());
        Fill(target.Get(), width, height, background);
        // The source rectangle runs bottom-up in HIMETRIC, which renders the picture top-down.
        rendered =
            target.Get() && picture->Render(target.Get(), 0, 0, width, height, 0, himetricHeight,
                                            himetricWidth, -himetricHeight, nullptr) == S_OK;
    }
    if (!rendered)
        return nullptr;
    return bitmap;
}

} // namespace RenderEngine
