// A texture that only decodes its picture, as the program does for BMP (into 565 pixels) and TGA
// (with alpha), and draws nothing. Tools and tests use it where GDI is missing or not wanted: the
// skin tool's lint on Linux, and tests that look at a skin's pictures.
#pragma once

#include <memory>
#include <vector>

#include "render_engine/core/texture_interface.h"
#include "render_engine/raster/w_bitmap.h"

namespace RenderEngine {

class DecodedTexture : public ITexture {
public:
    static ITexture* Make() { return new DecodedTexture; }

    // The decoded picture; null when the data was neither BMP nor TGA.
    const WBitmap* GetPicture() const { return picture_.get(); }
    bool HasAlpha() const { return hasAlpha_; }

    int GetWidth() override;
    int GetHeight() override;
    bool LoadFromFile(const char* name) override;
    bool LoadFromMemory(const void* data, size_t size) override;
    bool LoadFromPicture(IPicture*, COLORREF) override { return false; }
    bool LoadFromBitmaps(HBITMAP, HBITMAP) override { return false; }
    bool LoadFromBitmap(HBITMAP, COLORREF) override { return false; }
    bool LoadFromPlainBitmap(HBITMAP) override { return false; }
    void DrawAlpha(DrawTarget*, int, int, const rectangle&, int) override {}
    void Draw(DrawTarget*, int, int, const rectangle&) override {}
    const std::vector<int>& GetFrameDelays() override { return delays_; }
    bool SelectFrame(int) override { return false; }
    bool IsFresh() override { return false; }
    void ResetDrawMarker() override {}

private:
    std::unique_ptr<WBitmap> picture_;
    bool hasAlpha_ = false;
    std::vector<int> delays_;
};

} // namespace RenderEngine
