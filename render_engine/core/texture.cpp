/*
 * Loads a picture into one of three stores (plain bitmap, alpha bitmap or GIF frames) and draws
 * parts of it. Each load begins with StartLoad, and kind_ names the store in use only after
 * decoding succeeds, so a failure leaves an empty texture. Current maps kind_ to the bitmap that
 * sizing and drawing use. Both draw calls meet in DrawWithMode, which also advances the marker
 * that sprites read through IsFresh.
 */
#include "render_engine/core/texture.h"

#include <cstring>
#include <memory>

#include "render_engine/core/bitmap_conversion.h"
#include "render_engine/core/picture_decoding.h"
#include "render_engine/core/resource_loader.h"
#include "render_engine/raster/w_canvas.h"

namespace RenderEngine {

namespace {

constexpr int kPlainMode = 4; // colour-keyed copy, or per-pixel alpha for alpha pictures
constexpr int kAlphaMode = 7; // the same with a global alpha

} // namespace

Texture::~Texture() = default;

// Null for an empty texture, which callers must handle. The frame index is valid whenever kind_ is
// kAnimated, because loading starts it at 0 and SelectFrame rejects anything out of range.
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

// Old plain or alpha pixels may remain stored, but with kind_ at kEmpty nothing reaches them.
// Resetting the marker makes sprites showing this texture redraw.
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
    // The signature decides the decoder for good: a damaged BMP or TGA fails here and is not
    // offered to the GIF or OLE code below.
    if (IsBmp(bytes, size)) {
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
    // The remaining loaders work on a global memory block, so the bytes are copied into one that
    // is freed below whether or not loading succeeds.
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
    // A GIF that LoadAnimatedGif does not accept falls through to OLE loading. The block is
    // unlocked first, on both outcomes.
    bool animated = IsGif(bytes, size) && LoadAnimatedGif(bytes, size);
    GlobalUnlock(memory);
    return animated || LoadOlePicture(memory, size);
}

bool Texture::LoadAnimatedGif(const void* bytes, size_t size)
{
    if (!DecodeAnimatedGif(bytes, size, frames_, frameDelays_)) {
        // Drops whatever the decoder left in the two vectors, so the OLE attempt that follows
        // starts without frames.
        ForgetFrames();
        return false;
    }
    currentFrame_ = 0;
    kind_ = kAnimated;
    return true;
}

bool Texture::LoadOlePicture(HGLOBAL memory, size_t size)
{
    Microsoft::WRL::ComPtr<IPicture> picture = OpenOlePicture(memory, size);
    return picture && LoadFromPicture(picture.Get(), kNoTransparentColour);
}

bool Texture::LoadFromPicture(IPicture* picture, COLORREF transparent)
{
    StartLoad();
    // Without a transparent colour the picture is rendered over kPictureHole and goes to the plain
    // bitmap; with one, that colour is the background and becomes transparent in the alpha bitmap.
    // The rendered bitmap has to outlive the conversion, so it is held until the return.
    std::unique_ptr<ScreenBitmap> bitmap =
        RenderPicture(picture, transparent == kNoTransparentColour ? kPictureHole : transparent);
    return bitmap && LoadFromBitmap(bitmap->Get(), transparent);
}

bool Texture::ConvertPlainBitmap(HBITMAP bitmap)
{
    kind_ = ConvertToPlain(bitmap, plain_) ? kPlain : kEmpty;
    return kind_ != kEmpty;
}

bool Texture::ConvertAlphaBitmap(HBITMAP bitmap, COLORREF transparent, HBITMAP mask)
{
    kind_ = ConvertToAlpha(bitmap, transparent, mask, alpha_) ? kAlpha : kEmpty;
    return kind_ != kEmpty;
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
    // Selecting the frame already shown succeeds but leaves the marker alone, so it causes no
    // redraw.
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
    // The marker works in two steps. After a load, a draw at time 3.0 sets it to 0 and drawTime_
    // to 3.0, so the texture is still fresh; a later draw at 3.1 sets it to 3.0, which ends the
    // freshness. Repeated draws at 3.0 do not count as a second frame.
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
    // The alpha is set on this temporary view and not on the stored bitmap, so sprites sharing the
    // texture can each draw with their own value.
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
