// The render target's drawing surface, cut into 64x32-pixel blocks. Draw requests of a frame are
// queued per block; Present redraws only the blocks whose request count changed since the last
// frame (or that DirtyMode forced) and copies just those to the window.
#pragma once

#include "render_engine/raster/w_bitmap.h"

#ifdef _WIN32
struct HDC__; // the device context handle of <windows.h>
#endif

namespace RenderEngine {

constexpr int32_t kBlockWidth = 64;
constexpr int32_t kBlockHeight = 32;

// One block of a canvas: a 64x32 view onto the canvas's pixels.
class WCanvasBlock : public WBitmap {
public:
    // Views the 64x32 pixels at corner of a surface whose rows are pitch bytes apart.
    Result AttachRegion(Pixel* corner, int32_t pitch);
};

// Surface pixels as a device copy reads them: `rows` rows of `stride` pixels each, the first one at
// `first`; the pixels to copy start `x` pixels into every row.
struct SourceRows {
    const Pixel* first;
    int32_t stride;
    int32_t rows;
    int32_t x;
};

class WCanvas : public WBitmap {
public:
    // Call IsValid() afterwards: the surface may not have been allocated.
    WCanvas(int32_t width, int32_t height);
    ~WCanvas() override;

    int32_t GetWidth() const override { return viewWidth_; }
    int32_t GetHeight() const override { return viewHeight_; }
    // Queues source for every block it overlaps, placed at the draw position; earlier requests end
    // up above later ones. bNUL for a source without data, bUBT for a mode without a routine.
    Result Draw(const WObject& source, int mode) override;

    void SetDrawPosition(int32_t x, int32_t y);
    void FillAll(Pixel colour);

    // Called once per rendered block with its pixels; false reports a failed copy.
    using BlockCopy = bool (*)(void* context, const WCanvasBlock& block, int32_t column,
                               int32_t row);
    // Ends the frame: renders the changed blocks, hands each to copy (when given) and starts the
    // next frame. gBLT when a copy failed; the other blocks are still copied.
    Result PresentBlocks(BlockCopy copy, void* context);
    // Whether the frame drawn so far changes any block, so that PresentBlocks would render one.
    bool HasChangedBlocks() const;

#ifdef _WIN32
    // PresentBlocks onto the device context at (x, y), clipped to the view.
    Result Present(HDC__* dc, int32_t x, int32_t y);
    // Copies the whole view's last composed pixels, for repainting the window.
    Result PaintTo(HDC__* dc, int32_t x, int32_t y);
#endif

    // What a device copy of the block at (column, row) is given to read; all of it lies inside the
    // surface. Valid while the canvas is; (column, row) must be a block of it.
    SourceRows BlockSource(int32_t column, int32_t row) const;

    int32_t Columns() const
    {
        return columns_;
    }
    int32_t Rows() const
    {
        return rows_;
    }

    // 1: drawing forces the touched blocks to be redrawn even when their request count is steady.
    int DirtyMode = 0;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* cell) noexcept;

private:
    struct DrawNode {
        BlitRoutine routine;
        BitmapData* record; // the source placed inside the block; a fill's colour in userValue
        DrawNode* next;
    };
    struct Block {
        WCanvasBlock view;
        DrawNode* head = nullptr; // newest first
        int32_t requests = 0;
        int32_t previousRequests = 0;
    };

    bool BuildBlocks();
    bool Queue(Block& block, BlitRoutine routine, BitmapData* record);
    void RenderBlock(Block& block);

    int32_t viewWidth_, viewHeight_;
    int32_t columns_ = 0, rows_ = 0;
    Block* blocks_ = nullptr;
    ChunkArena<DrawNode> nodes_;
    RecordArena records_;
};

} // namespace RenderEngine
