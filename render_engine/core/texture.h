// A picture the widgets draw onto the target's canvas, whole or by source rectangle. It holds a
// plain 565 bitmap (drawn colour-keyed) or an alpha bitmap (drawn with per-pixel alpha). BMP and
// TGA are decoded by the raster library, animated GIFs by GDI+ (which Windows ships), every other
// format by OLE picture loading; labels hand in GDI bitmaps.
#pragma once

#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "render_engine/core/texture_interface.h"
#include "render_engine/raster/w_alpha_bitmap.h"

namespace RenderEngine {

// No transparent colour: pictures go to the plain bitmap, magenta being the hole.
constexpr COLORREF kNoTransparentColour = CLR_INVALID;

class Texture : public ITexture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    int GetWidth() override;
    int GetHeight() override;
    // Every load replaces the picture; on failure the texture is empty.
    bool LoadFromFile(const char* name) override;
    bool LoadFromMemory(const void* data, size_t size) override;
    bool LoadFromPicture(IPicture* picture, COLORREF transparent) override;
    // Pixels whose mask pixel is black become invisible; both bitmaps must be the same size.
    bool LoadFromBitmaps(HBITMAP colour, HBITMAP mask) override;
    bool LoadFromBitmap(HBITMAP bitmap, COLORREF transparent) override;
    bool LoadFromPlainBitmap(HBITMAP bitmap) override;
    // Draws rect of the picture with its top-left corner at (x, y) of the view; the canvas keeps
    // referring to the pixels until the frame is presented. alpha runs from 0 to 255 (opaque).
    void DrawAlpha(DrawTarget* target, int x, int y, const rectangle& rect, int alpha) override;
    void Draw(DrawTarget* target, int x, int y, const rectangle& rect) override;
    bool IsAnimated() override { return kind_ == kAnimated; }
    // Milliseconds, one per GIF frame.
    const std::vector<int>& GetFrameDelays() override { return frameDelays_; }
    // Shows another frame of an animated GIF; draws already queued keep the frame they showed.
    bool SelectFrame(int index) override;
    // True from a load until the texture was drawn in two frames with different target times.
    bool IsFresh() override { return drawTime_ != drawMarker_; }
    void ResetDrawMarker() override { drawMarker_ = -1; }
    // Picture bytes in a movable global memory block: an animated GIF or an OLE picture format.
    // The block stays the caller's.
    virtual bool LoadFromGlobal(HGLOBAL memory);

private:
    enum Kind { kEmpty = 0, kPlain = 1, kAlpha = 2, kAnimated = 3 };

    void StartLoad();
    void ForgetFrames();
    bool LoadAnimatedGif(const void* bytes, size_t size);
    bool LoadOlePicture(HGLOBAL memory, size_t size);
    bool ConvertPlainBitmap(HBITMAP bitmap);
    bool ConvertAlphaBitmap(HBITMAP bitmap, COLORREF transparent, HBITMAP mask);
    void DrawWithMode(DrawTarget* target, int x, int y, const rectangle& rect, int mode, int alpha);
    WBitmap* Current();

    Kind kind_ = kEmpty;
    WBitmap plain_;
    WAlphaBitmap alpha_;
    std::vector<std::unique_ptr<WBitmap>> frames_; // of an animated GIF, decoded at its load
    std::vector<int> frameDelays_;
    int currentFrame_ = -1;
    float drawMarker_ = -1;
    float drawTime_ = 0;
};

} // namespace RenderEngine
