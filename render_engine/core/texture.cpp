#include "render_engine/core/texture.h"

#include <cstring>
#include <memory>

#include "render_engine/core/gif_image.h"
#include "render_engine/core/resource_loader.h"
#include "render_engine/raster/w_canvas.h"

namespace RenderEngine {

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kPlainMode = 4; // colour-keyed copy, or per-pixel alpha for alpha pictures
constexpr int kAlphaMode = 7; // the same with a global alpha
constexpr long kHimetricPerInch = 2540;

// An uncompressed or run-length true-colour TGA without image ID and colour map.
bool IsTga(const unsigned char* bytes, size_t size)
{
    static const unsigned char kRaw[8] = {0, 0, 2, 0, 0, 0, 0, 0};
    static const unsigned char kRunLength[8] = {0, 0, 10, 0, 0, 0, 0, 0};
    return size >= 8 && (!std::memcmp(bytes, kRaw, 8) || !std::memcmp(bytes, kRunLength, 8));
}

Pixel BgraTo565(uint32_t bgra)
{
    return RgbTo565((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

// The screen's device context, released when it goes out of scope.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc()
    {
        if (dc_)
            ReleaseDC(nullptr, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// A memory device context with a bitmap selected, deselected and deleted when it goes.
class SelectedBitmap {
public:
    SelectedBitmap(HDC screen, HBITMAP bitmap) : dc_(CreateCompatibleDC(screen))
    {
        if (dc_)
            previous_ = SelectObject(dc_, bitmap);
    }
    ~SelectedBitmap()
    {
        if (dc_) {
            SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

// A bitmap compatible with the screen, deleted when it goes.
class ScreenBitmap {
public:
    ScreenBitmap(HDC screen, int width, int height)
        : bitmap_(CreateCompatibleBitmap(screen, width, height))
    {
    }
    ScreenBitmap(const ScreenBitmap&) = delete;
    ScreenBitmap& operator=(const ScreenBitmap&) = delete;
    ~ScreenBitmap()
    {
        if (bitmap_)
            DeleteObject(bitmap_);
    }
    HBITMAP Get() const { return bitmap_; }

private:
    HBITMAP bitmap_;
};

void Fill(HDC dc, int width, int height, COLORREF colour)
{
    RECT all = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

bool BitmapSize(HBITMAP bitmap, int& width, int& height)
{
    BITMAP info;
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 ||
        info.bmHeight == 0)
        return false;
    width = info.bmWidth;
    height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    return true;
}

// The bitmap's pixels as 32-bit top-down rows (blue, green, red, unused).
bool FetchPixels(HBITMAP bitmap, int width, int height, std::vector<uint32_t>& pixels)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    pixels.assign(size_t(width) * size_t(height), 0);
    ScreenDc screen;
    return screen.Get() && GetDIBits(screen.Get(), bitmap, 0, UINT(height), pixels.data(), &info,
                                     DIB_RGB_COLORS) == height;
}

// The bitmap's pixels as 565 pixels of into, which takes the bitmap's size.
bool ConvertToPlain(HBITMAP bitmap, WBitmap& into)
{
    int width, height;
    std::vector<uint32_t> pixels;
    if (!BitmapSize(bitmap, width, height) || into.Create(width, height) != kOk ||
        !FetchPixels(bitmap, width, height, pixels))
        return false;
    for (int y = 0; y < height; ++y) {
        Pixel* row = into.RowPixels(y);
        for (int x = 0; x < width; ++x)
            row[x] = BgraTo565(pixels[size_t(y) * width + x]);
    }
    return true;
}

// Every frame of the GIF as a plain bitmap of its own, magenta where the frame is transparent.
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
            Fill(target.Get(), gif.Width(), gif.Height(), kMagenta);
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

Texture::~Texture() = default;

WBitmap* Texture::Current()
{
    switch (kind_) {
    case kPlain: return &plain_;
    case kAlpha: return &alpha_;
    case kAnimated: return frames_[size_t(currentFrame_)].get();
    default: return nullptr;
    }
}

int Texture::GetWidth()
{
    WBitmap* bitmap = Current();
    return bitmap ? bitmap->GetWidth() : 0;
}

int Texture::GetHeight()
{
    WBitmap* bitmap = Current();
    return bitmap ? bitmap->GetHeight() : 0;
}

void Texture::StartLoad()
{
    drawMarker_ = -1;
    kind_ = kEmpty;
    ForgetFrames();
}

void Texture::ForgetFrames()
{
    frames_.clear();
    frameDelays_.clear();
    currentFrame_ = -1;
}

bool Texture::LoadFromFile(const char* name)
{
    StartLoad();
    ResourceLoader loader;
    if (!loader.Load(name, 0))
        return false;
    return LoadFromMemory(loader.GetData(), loader.GetSize());
}

bool Texture::LoadFromMemory(const void* data, size_t size)
{
    StartLoad();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size == 0)
        return false;
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        plain_.Release();
        if (plain_.LoadBmp(bytes, size) == kOk)
            kind_ = kPlain;
        return kind_ != kEmpty;
    }
    if (IsTga(bytes, size)) {
        alpha_.Release();
        if (alpha_.LoadTga(bytes, size) == kOk)
            kind_ = kAlpha;
        return kind_ != kEmpty;
    }
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!memory)
        return false;
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
    bool loaded = LoadFromGlobal(memory);
    GlobalFree(memory);
    return loaded;
}

bool Texture::LoadFromGlobal(HGLOBAL memory)
{
    StartLoad();
    size_t size = memory ? GlobalSize(memory) : 0;
    if (size == 0)
        return false;
    const void* bytes = GlobalLock(memory);
    if (!bytes)
        return false;
    bool gif = size >= 3 && std::memcmp(bytes, "GIF", 3) == 0;
    bool animated = gif && LoadAnimatedGif(bytes, size);
    GlobalUnlock(memory);
    return animated || LoadOlePicture(memory, size);
}

// All frames are decoded here, once: draws of several frames may wait in the canvas at the same
// time (widgets sharing the animation in different states), so every frame keeps its own pixels
// and selecting one only points at it.
bool Texture::LoadAnimatedGif(const void* bytes, size_t size)
{
    GifImage image;
    if (!image.Load(bytes, size) || image.FrameCount() <= 1)
        return false; // a single frame is an ordinary picture
    if (!DecodeFrames(image, frames_)) {
        ForgetFrames();
        return false;
    }
    for (int delay : image.FrameDelays())
        frameDelays_.push_back(delay * 10);
    currentFrame_ = 0;
    kind_ = kAnimated;
    return true;
}

bool Texture::LoadOlePicture(HGLOBAL memory, size_t size)
{
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(memory, FALSE, &stream) != S_OK)
        return false;
    IPicture* picture = nullptr;
    HRESULT loaded =
        OleLoadPicture(stream, LONG(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
    stream->Release();
    if (loaded != S_OK || !picture)
        return false;
    bool result = LoadFromPicture(picture, kNoTransparentColour);
    picture->Release();
    return result;
}

bool Texture::LoadFromPicture(IPicture* picture, COLORREF transparent)
{
    StartLoad();
    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    if (!picture || picture->get_Width(&himetricWidth) != S_OK ||
        picture->get_Height(&himetricHeight) != S_OK)
        return false;
    ScreenDc screen;
    if (!screen.Get())
        return false;
    int width = MulDiv(himetricWidth, GetDeviceCaps(screen.Get(), LOGPIXELSX), kHimetricPerInch);
    int height = MulDiv(himetricHeight, GetDeviceCaps(screen.Get(), LOGPIXELSY), kHimetricPerInch);
    if (width <= 0 || height <= 0)
        return false;
    ScreenBitmap bitmap(screen.Get(), width, height);
    if (!bitmap.Get())
        return false;
    bool rendered;
    {
        SelectedBitmap target(screen.Get(), bitmap.Get());
        Fill(target.Get(), width, height,
             transparent == kNoTransparentColour ? kMagenta : transparent);
        // The source rectangle runs bottom-up in HIMETRIC, which renders the picture top-down.
        rendered =
            target.Get() && picture->Render(target.Get(), 0, 0, width, height, 0, himetricHeight,
                                            himetricWidth, -himetricHeight, nullptr) == S_OK;
    }
    return rendered && LoadFromBitmap(bitmap.Get(), transparent);
}

bool Texture::ConvertPlainBitmap(HBITMAP bitmap)
{
    kind_ = ConvertToPlain(bitmap, plain_) ? kPlain : kEmpty;
    return kind_ != kEmpty;
}

// The colour pixels with alpha 32, except where they match the transparent colour or where the
// mask (when given) is black: those get pixel 0 and alpha 0.
bool Texture::ConvertAlphaBitmap(HBITMAP bitmap, COLORREF transparent, HBITMAP mask)
{
    kind_ = kEmpty;
    int width, height, maskWidth, maskHeight;
    std::vector<uint32_t> pixels, maskPixels;
    if (!BitmapSize(bitmap, width, height) || alpha_.Create(width, height) != kOk ||
        !FetchPixels(bitmap, width, height, pixels))
        return false;
    if (mask && (!BitmapSize(mask, maskWidth, maskHeight) || maskWidth != width ||
                 maskHeight != height || !FetchPixels(mask, width, height, maskPixels)))
        return false;
    alpha_.FillAlpha(kOpaque);
    Pixel key = RgbTo565(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    for (int y = 0; y < height; ++y) {
        Pixel* row = alpha_.RowPixels(y);
        uint8_t* alpha = alpha_.RowAlpha(y);
        for (int x = 0; x < width; ++x) {
            size_t at = size_t(y) * width + x;
            row[x] = BgraTo565(pixels[at]);
            bool hole = mask ? (maskPixels[at] & 0xFFFFFF) == 0 : row[x] == key;
            if (hole) {
                row[x] = 0;
                alpha[x] = 0;
            }
        }
    }
    kind_ = kAlpha;
    return true;
}

bool Texture::LoadFromPlainBitmap(HBITMAP bitmap)
{
    StartLoad();
    return ConvertPlainBitmap(bitmap);
}

bool Texture::LoadFromBitmap(HBITMAP bitmap, COLORREF transparent)
{
    StartLoad();
    if (transparent == kNoTransparentColour)
        return ConvertPlainBitmap(bitmap);
    return ConvertAlphaBitmap(bitmap, transparent, nullptr);
}

bool Texture::LoadFromBitmaps(HBITMAP colour, HBITMAP mask)
{
    StartLoad();
    if (!mask)
        return false;
    return ConvertAlphaBitmap(colour, kNoTransparentColour, mask);
}

bool Texture::SelectFrame(int index)
{
    if (kind_ != kAnimated || index < 0 || index >= int(frames_.size()))
        return false;
    if (index != currentFrame_) {
        currentFrame_ = index;
        drawMarker_ = -1; // another picture: the sprites showing it redraw
    }
    return true;
}

void Texture::DrawWithMode(DrawTarget* target, int x, int y, const rectangle& rect, int mode,
                           int alpha)
{
    if (!target)
        return;
    float time = target->GetTime();
    if (drawMarker_ < 0) {
        drawMarker_ = 0;
        drawTime_ = time;
    } else if (drawMarker_ == 0 && time > drawTime_) {
        drawMarker_ = drawTime_;
    }
    WCanvas* canvas = target->GetCanvas();
    WBitmap* bitmap = Current();
    if (!canvas || !bitmap || rect.width <= 0 || rect.height <= 0)
        return;
    canvas->SetDrawPosition(x, y);
    std::unique_ptr<WBitmap> view(bitmap->SubBitmap(rect.x, rect.y, rect.width, rect.height));
    if (!view)
        return;
    if (mode == kAlphaMode)
        view->SetUserValue(alpha);
    canvas->Draw(*view, mode);
}

void Texture::DrawAlpha(DrawTarget* target, int x, int y, const rectangle& rect, int alpha)
{
    DrawWithMode(target, x, y, rect, kAlphaMode, alpha);
}

void Texture::Draw(DrawTarget* target, int x, int y, const rectangle& rect)
{
    DrawWithMode(target, x, y, rect, kPlainMode, 0);
}

} // namespace RenderEngine
