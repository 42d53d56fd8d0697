/*
 * Manages the record and pixel memory behind 16-bit pictures and draws one picture onto another.
 * Create and Attach both end in AttachMemory, which lays the rows, and the alpha plane if wanted,
 * over a single block of memory. Allocate alone stores an owner in the record, so Release frees
 * pixels for allocated pictures and leaves those of views and attached memory to whoever holds
 * them. Every picture without a record counts as empty, and most methods test for that first.
 */
#include "render_engine/raster/w_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render_engine/raster/blit_routines.h"

namespace RenderEngine {

// Per-picture state belongs in the record, since a data member added to this class would outgrow
// the shared cell.
static_assert(sizeof(WBitmap) == sizeof(WObject), "raster objects share one pool cell size");

namespace {

// Beyond this a picture is certainly damaged data, and 32-bit sizes would overflow.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

} // namespace

BlitRoutine WBitmap::GetBlitter(int mode) const
{
    return PlainBlitter(mode);
}

BitmapData* WBitmap::CloneData(RecordArena& pool) const
{
    if (!data_)
        return nullptr;
    BitmapData* copy = pool.Take();
    if (copy) {
        *copy = *data_;
        // The copy borrows the pixels, so it must not look like their owner; the source has to
        // keep them while the copy is in use.
        copy->owner = nullptr;
    }
    return copy;
}

void WBitmap::SetUserValue(int32_t value)
{
    if (data_)
        data_->userValue = value;
}

bool WBitmap::HitTest(int32_t x, int32_t y) const
{
    // The pixel is read after the base test has passed, with the hotspot added to turn the point
    // into a pixel position.
    return WObject::HitTest(x, y) && RowPixels(data_->y + y)[data_->x + x] != kColourKey;
}

Result WBitmap::Allocate(int32_t width, int32_t height, bool alphaPlane)
{
    // The old picture goes first, so it is lost even when the new size is refused.
    Release();
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
        return kNoMemory;
    int32_t pitch = PitchFor(width);
    size_t pixelBytes = size_t(pitch) * size_t(height);
    // Half the pitch is the number of pixel slots in a row, padding included: width 5 gives a
    // pitch of 16 bytes and 8 alpha bytes per row.
    size_t alphaBytes = alphaPlane ? size_t(pitch / 2) * size_t(height) : 0;
    // Zeroed memory makes a new picture black, and fully transparent where it has an alpha plane.
    void* memory = std::calloc(1, pixelBytes + alphaBytes + 7);
    if (!memory)
        return kNoMemory;
    // The extra 7 bytes let the pixels start on an 8-byte boundary, as whole groups are read.
    uintptr_t aligned = (reinterpret_cast<uintptr_t>(memory) + 7) & ~uintptr_t(7);
    Result result = AttachMemory(width, height, reinterpret_cast<void*>(aligned), alphaPlane);
    if (result != kOk) {
        std::free(memory);
        return result;
    }
    // The record keeps the address calloc returned, not the aligned one, because free accepts
    // nothing else. AttachMemory has to run first, as it creates the record.
    data_->owner = memory;
    return kOk;
}

Result WBitmap::AttachMemory(int32_t width, int32_t height, void* memory, bool alphaPlane)
{
    Release();
    if (width <= 0 || height <= 0 || !memory)
        return kNoMemory;
    data_ = NewRecord();
    if (!data_)
        return kNoMemory;
    data_->width = width;
    data_->height = height;
    data_->pitch = PitchFor(width);
    data_->pixels = static_cast<Pixel*>(memory);
    if (alphaPlane)
        data_->alpha = static_cast<uint8_t*>(memory) + size_t(data_->pitch) * size_t(height);
    return kOk;
}

Result WBitmap::Attach(int32_t width, int32_t height, void* memory)
{
    return AttachMemory(width, height, memory, false);
}

Result WBitmap::Create(int32_t width, int32_t height)
{
    return Allocate(width, height, false);
}

bool WBitmap::MakeView(int32_t x, int32_t y, int32_t w, int32_t h, BitmapData& view) const
{
    if (!data_ || !data_->pixels || x >= data_->width || y >= data_->height)
        return false;
    // A negative corner cuts off the part outside the picture: x = -3 with w = 10 leaves 7
    // columns. The 64-bit sum cannot overflow for extreme arguments.
    int64_t width = x < 0 ? int64_t(w) + x : w;
    int64_t height = y < 0 ? int64_t(h) + y : h;
    int32_t left = std::max(x, 0), top = std::max(y, 0);
    width = std::min<int64_t>(width, data_->width - left);
    height = std::min<int64_t>(height, data_->height - top);
    if (width <= 0 || height <= 0)
        return false;
    view = *data_;
    view.owner = nullptr;
    // The cut-off amount becomes the hotspot, so at x = -3 the remaining part is drawn 3 pixels
    // further right and keeps its place within the requested rectangle.
    view.x = std::min(x, 0);
    view.y = std::min(y, 0);
    view.width = int32_t(width);
    view.height = int32_t(height);
    // The view keeps the source's pitch, copied above, so stepping down a row still lands in the
    // same column of the source.
    view.pixels = RowPixels(top) + left;
    view.alpha = data_->alpha ? RowAlpha(top) + left : nullptr;
    return true;
}

WBitmap* WBitmap::SubBitmap(int32_t x, int32_t y, int32_t w, int32_t h) const
{
    WBitmap* view = new WBitmap;
    BitmapData part;
    if (view && MakeView(x, y, w, h, part) && (view->data_ = NewRecord()) != nullptr)
        *view->data_ = part;
    return view;
}

void WBitmap::Release()
{
    if (!data_)
        return;
    // The owner is null for views and attached memory, which free ignores. It must be read before
    // the record is given back.
    std::free(data_->owner);
    FreeRecord(data_);
    data_ = nullptr;
}

Result WBitmap::Draw(const WObject& source, int mode)
{
    if (!data_ || !source.IsValid())
        return kNoData;
    // The source chooses the routine, so an alpha picture is blended even onto a destination
    // without an alpha plane.
    BlitRoutine routine = source.GetBlitter(mode);
    if (!routine)
        return kNoBlitter;
    return routine(*data_, *source.Data());
}

void WBitmap::SetOrigin(int32_t x, int32_t y)
{
    if (data_) {
        data_->x = x;
        data_->y = y;
    }
}

Pixel* WBitmap::RowPixels(int32_t y) const
{
    // The pitch counts bytes, hence the step through a byte pointer. Neither the row nor data_ is
    // checked; the caller must ensure both.
    return reinterpret_cast<Pixel*>(reinterpret_cast<uint8_t*>(data_->pixels) +
                                    ptrdiff_t(y) * data_->pitch);
}

uint8_t* WBitmap::RowAlpha(int32_t y) const
{
    return data_->alpha ? data_->alpha + ptrdiff_t(y) * (data_->pitch / 2) : nullptr;
}

void WBitmap::FillAlpha(uint8_t value)
{
    if (!data_ || !data_->alpha)
        return;
    // Rows are filled one at a time because in a view the bytes beyond the width belong to the
    // rest of the source picture.
    for (int32_t y = 0; y < data_->height; ++y)
        std::memset(RowAlpha(y), value, size_t(data_->width));
}

} // namespace RenderEngine
