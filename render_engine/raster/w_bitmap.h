// A 16-bit RGB565 picture drawn colour-keyed (magenta 0xF81F is a hole), or a view onto part of
// one. Views share their source's pixels; the source must outlive them and any queued draw.
#pragma once

#include <cstddef>

#include "render_engine/raster/w_object.h"

namespace RenderEngine {

class WBitmap : public WObject {
public:
    WBitmap() = default;
    ~WBitmap() override { Release(); }

    int32_t GetWidth() const override { return data_ ? data_->width : 0; }
    int32_t GetHeight() const override { return data_ ? data_->height : 0; }
    BlitRoutine GetBlitter(int mode) const override;
    BitmapData* CloneData(RecordArena& pool) const override;
    void SetUserValue(int32_t value) override;
    bool HitTest(int32_t x, int32_t y) const override;

    // Uses caller memory of pitch x height bytes, 8-byte pitch; the caller keeps it alive.
    virtual Result Attach(int32_t width, int32_t height, void* memory);
    virtual Result Create(int32_t width, int32_t height);
    // A new object of the same class viewing (x, y, w, h); empty where nothing of it is inside.
    // Null only when the object pool has no memory left.
    virtual WBitmap* SubBitmap(int32_t x, int32_t y, int32_t w, int32_t h) const;
    virtual void Release();
    // Blits source now, its hotspot on this object's origin (the record's x, y).
    virtual Result Draw(const WObject& source, int mode);

    // Where a drawn source's hotspot lands on this object.
    void SetOrigin(int32_t x, int32_t y);

    Pixel* RowPixels(int32_t y) const;
    uint8_t* RowAlpha(int32_t y) const;
    void FillAlpha(uint8_t value);

    // Decodes a BMP file image of size bytes (8, 16 or 24 bits). An empty bitmap is created with
    // the image's size; one with data keeps its size and receives the part that fits.
    Result LoadBmp(const uint8_t* image, size_t size);

    static int32_t PitchFor(int32_t width) { return (2 * width + 7) & ~7; }

protected:
    // Allocates width x height pixels and, with alphaPlane, one alpha byte per pixel after them.
    Result Allocate(int32_t width, int32_t height, bool alphaPlane);
    Result AttachMemory(int32_t width, int32_t height, void* memory, bool alphaPlane);
    // Fills view with the part of this picture that (x, y, w, h) covers; false when empty.
    bool MakeView(int32_t x, int32_t y, int32_t w, int32_t h, BitmapData& view) const;
};

} // namespace RenderEngine
