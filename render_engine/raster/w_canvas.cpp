/*
 * Collects a frame's draw requests in per-block lists and turns them into pixels when the frame is
 * presented. Draw and FillAll put a record for each touched block into the frame's arenas;
 * PresentBlocks then runs the lists of the blocks whose request count changed, passes those blocks
 * on and empties lists and arenas together. Queued records still point at their sources' pixels,
 * so these must stay alive until the frame has been presented. If construction fails, the canvas
 * has no surface and zero blocks, which the block loops pass over.
 */
#include "render_engine/raster/w_canvas.h"

#include <algorithm>

#include "render_engine/raster/blit_routines.h"

namespace RenderEngine {

static_assert(sizeof(WCanvasBlock) == sizeof(WObject), "raster objects share one pool cell size");

Result WCanvasBlock::AttachRegion(Pixel* corner, int32_t pitch)
{
    Result result = Attach(kBlockWidth, kBlockHeight, corner);
    // Attach assumes tightly packed rows, 128 bytes for 64 pixels; the block's rows really lie a
    // whole surface row apart.
    if (result == kOk)
        data_->pitch = pitch;
    return result;
}

WCanvas::WCanvas(int32_t width, int32_t height)
    : viewWidth_(std::max(width, 0)), viewHeight_(std::max(height, 0))
{
    // A partial set-up is undone completely, so later code meets either all blocks or none.
    if (!BuildBlocks()) {
        delete[] blocks_;
        blocks_ = nullptr;
        Release();
        columns_ = rows_ = 0;
    }
}

bool WCanvas::BuildBlocks()
{
    // Just enough blocks to cover the view; the surface is the blocks side by side.
    columns_ = (viewWidth_ + kBlockWidth - 1) / kBlockWidth;
    // The division rounds up: a view 100 pixels high gets (100 + 31) / 32 = 4 rows of blocks, 128
    // pixels in all.
    rows_ = (viewHeight_ + kBlockHeight - 1) / kBlockHeight;
    if (columns_ == 0 || rows_ == 0 || Create(columns_ * kBlockWidth, rows_ * kBlockHeight) != kOk)
        return false;
    blocks_ = new (std::nothrow) Block[size_t(columns_) * size_t(rows_)];
    if (!blocks_)
        return false;
    for (int32_t row = 0; row < rows_; ++row) {
        for (int32_t column = 0; column < columns_; ++column) {
            Pixel* corner = RowPixels(row * kBlockHeight) + column * kBlockWidth;
            if (blocks_[row * columns_ + column].view.AttachRegion(corner, data_->pitch) != kOk)
                return false;
        }
    }
    return true;
}

// The block's whole band of surface rows, with the block picked by its column: a description that
// started at the block's own corner would run past the surface's end in the bottom band.
SourceRows WCanvas::BlockSource(int32_t column, int32_t row) const
{
    // The stride is in pixels, so the byte pitch is halved; column 2 starts 128 pixels into the
    // rows.
    return {RowPixels(row * kBlockHeight), data_->pitch / 2, kBlockHeight, column * kBlockWidth};
}

WCanvas::~WCanvas()
{
    // The block views go before the base destructor frees the surface they point into.
    delete[] blocks_;
}

void* WCanvas::operator new(size_t size) noexcept
{
    // The pool's cells fit a WCanvas, so a larger derived class gets null; as this operator is
    // noexcept, the new expression then yields null too.
    if (size > sizeof(WCanvas))
        return nullptr;
    return memory<WCanvas, 1>::Pool().Take();
}

void WCanvas::operator delete(void* cell) noexcept
{
    memory<WCanvas, 1>::Pool().Give(cell);
}

void WCanvas::SetDrawPosition(int32_t x, int32_t y)
{
    SetOrigin(x, y);
}

bool WCanvas::Queue(Block& block, BlitRoutine routine, BitmapData* record)
{
    DrawNode* node = nodes_.Take();
    if (!node || !record)
        return false;
    *node = {routine, record, block.head};
    block.head = node;
    ++block.requests;
    // With the previous count at 0 and the current one at least 1, the two differ and the block is
    // redrawn.
    if (DirtyMode == 1)
        block.previousRequests = 0;
    return true;
}

Result WCanvas::Draw(const WObject& source, int mode)
{
    if (!source.IsValid())
        return kNoData;
    BlitRoutine routine = source.GetBlitter(mode);
    if (!routine)
        return kNoBlitter;
    if (!data_)
        return kNoData;
    const BitmapData& s = *source.Data();
    // The source's top left corner on the canvas: draw position 100 and hotspot 10 give 90. 64-bit
    // sums keep extreme positions from overflowing.
    int64_t left = int64_t(data_->x) - s.x, top = int64_t(data_->y) - s.y;
    int64_t right = left + s.width, bottom = top + s.height;
    // A source wholly outside the view is a success with nothing queued.
    if (right <= 0 || bottom <= 0 || left >= viewWidth_ || top >= viewHeight_ || s.width <= 0 ||
        s.height <= 0)
        return kOk;

    int32_t firstColumn = int32_t(std::max<int64_t>(0, left / kBlockWidth));
    // The right edge is exclusive, hence the -1: a source 10 wide at left = 60 ends at 70 and
    // touches columns 0 to 69 / 64 = 1.
    int32_t lastColumn = int32_t(std::min<int64_t>(columns_ - 1, (right - 1) / kBlockWidth));
    int32_t firstRow = int32_t(std::max<int64_t>(0, top / kBlockHeight));
    int32_t lastRow = int32_t(std::min<int64_t>(rows_ - 1, (bottom - 1) / kBlockHeight));
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = firstColumn; column <= lastColumn; ++column) {
            // Every block needs its own record, because the placement differs from block to block.
            BitmapData* record = source.CloneData(records_);
            if (!record)
                return kNoMemory;
            // The block's own origin is (0, 0): move the hotspot by the block's corner instead.
            record->x = int32_t(int64_t(column) * kBlockWidth - left);
            record->y = int32_t(int64_t(row) * kBlockHeight - top);
            if (!Queue(blocks_[row * columns_ + column], routine, record))
                return kNoMemory;
        }
    }
    return kOk;
}

void WCanvas::FillAll(Pixel colour)
{
    // As the newest request runs first, a fill lies beneath the draws queued before it and covers
    // those queued after it; a background is therefore filled last.
    for (int32_t i = 0; i < columns_ * rows_; ++i) {
        BitmapData* record = records_.Take();
        if (!record)
            return;
        *record = {};
        record->userValue = colour;
        if (!Queue(blocks_[i], FillRoutine, record))
            return;
        // Here any nonzero DirtyMode forces the redraw, whereas Queue reacts to 1 alone.
        if (DirtyMode != 0)
            blocks_[i].previousRequests = 0;
    }
}

void WCanvas::RenderBlock(Block& block)
{
    // The records already hold positions relative to the block's corner, so the destination's
    // origin has to be (0, 0).
    block.view.SetOrigin(0, 0);
    const BitmapData& destination = *block.view.Data();
    // The newest request runs first, so the earliest one of the frame is painted last, on top.
    for (DrawNode* node = block.head; node; node = node->next)
        node->routine(destination, *node->record);
}

bool WCanvas::HasChangedBlocks() const
{
    for (int32_t i = 0; i < columns_ * rows_; ++i) {
        // This must stay the same test as in PresentBlocks. A block with 2 requests last frame and
        // none now counts as changed as well.
        if (blocks_[i].requests != blocks_[i].previousRequests)
            return true;
    }
    return false;
}

Result WCanvas::PresentBlocks(BlockCopy copy, void* context)
{
    Result result = kOk;
    for (int32_t i = 0; i < columns_ * rows_; ++i) {
        Block& block = blocks_[i];
        // A block with an unchanged count keeps the pixels composed earlier, and its queued
        // requests are dropped below without being run.
        if (block.requests == block.previousRequests)
            continue;
        RenderBlock(block);
        // Blocks are stored row by row: with 5 columns, index 7 is column 2 of row 1. A failed
        // copy is remembered while the loop goes on.
        if (copy && !copy(context, block.view, i % columns_, i / columns_))
            result = kDeviceCopy;
    }
    for (int32_t i = 0; i < columns_ * rows_; ++i) {
        Block& block = blocks_[i];
        // Skipped blocks are reset too, since their lists also point into the arenas. The heads
        // must be cleared before the arenas are reset, or the next frame would link to nodes that
        // are being reused.
        block.previousRequests = block.requests;
        block.requests = 0;
        block.head = nullptr;
    }
    nodes_.Reset();
    records_.Reset();
    return result;
}

} // namespace RenderEngine
