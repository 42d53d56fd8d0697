/*
 * Checks how a canvas queues draw requests, sorts them into 64x32 blocks and redraws only the
 * blocks that need it. A draw records a request at the current draw position; presenting then
 * renders the changed blocks into the canvas surface and hands each one to a callback. The tests
 * supply a callback that records block positions instead of copying to a device, then read the
 * surface back. A block counts as changed when its number of requests differs from the frame
 * before or when a forcing flag was set during a draw, so the order of draws and presents within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "render_engine/raster/w_canvas.h"
#include "tests/render_engine/raster/raster_test_pictures.h"

using namespace RenderEngine;
using RasterTest::Filled;
using RasterTest::MakeBitmap;

namespace {

using Copied = std::vector<std::pair<int32_t, int32_t>>; // (column, row) of each copied block

// Takes the place of the device copy. It is handed the caller's list through the untyped context
// pointer and also checks that blocks at the right and bottom edges are reported at full size, not
// cut to the view.
bool RecordCopy(void* context, const WCanvasBlock& block, int32_t column, int32_t row)
{
    EXPECT_EQ(block.GetWidth(), kBlockWidth);
    EXPECT_EQ(block.GetHeight(), kBlockHeight);
    static_cast<Copied*>(context)->push_back({column, row});
    return true;
}

// Ends one frame: renders what was queued since the last call and returns the blocks copied, in
// callback order. Each call moves the change tracking on by a frame, so an extra call alters what
// later ones report.
Copied Present(WCanvas& canvas)
{
    Copied copied;
    EXPECT_EQ(canvas.PresentBlocks(RecordCopy, &copied), kOk);
    return copied;
}

Pixel At(const WCanvas& canvas, int32_t x, int32_t y)
{
    return canvas.RowPixels(y)[x];
}

TEST(Canvas, CoversTheViewWithBlocks)
{
    std::unique_ptr<WCanvas> canvas(new WCanvas(646, 442));
    ASSERT_TRUE(canvas->IsValid());
    // Block counts round up: 646/64 gives 11 columns and 442/32 gives 14 rows, so the surface is
    // 704x448 while the reported size stays that of the view.
    EXPECT_EQ(canvas->Columns(), 11);
    EXPECT_EQ(canvas->Rows(), 14);
    EXPECT_EQ(canvas->Data()->width, 704);
    EXPECT_EQ(canvas->Data()->height, 448);
    EXPECT_EQ(canvas->GetWidth(), 646);
    EXPECT_EQ(canvas->GetHeight(), 442);

    WCanvas exact(128, 64);
    EXPECT_EQ(exact.Columns(), 2);
    EXPECT_EQ(exact.Rows(), 2);
    WCanvas none(0, 10);
    EXPECT_FALSE(none.IsValid());
}

// A device copy reads every row it is described, whole, so each block's description must stay
// inside the surface; reading it all lets the sanitizer catch what a device would read past it.
TEST(Canvas, EveryBlockIsCopiedFromInsideTheSurface)
{
    std::unique_ptr<WCanvas> canvas(new WCanvas(2100, 70)); // 33 x 3 blocks, rows over 4 KiB
    ASSERT_TRUE(canvas->IsValid());
    const BitmapData& surface = *canvas->Data();
    // The pitch is in bytes and a pixel takes two, hence the halving before pointer arithmetic.
    const Pixel* end = surface.pixels + int64_t(surface.pitch / 2) * surface.height;
    for (int32_t row = 0; row < canvas->Rows(); ++row) {
        for (int32_t column = 0; column < canvas->Columns(); ++column) {
            const SourceRows source = canvas->BlockSource(column, row);
            // The described rows may start left of the block: first is where reading begins and x
            // is the block's offset within each row.
            EXPECT_EQ(source.first + source.x,
                      canvas->RowPixels(row * kBlockHeight) + column * kBlockWidth)
                << "block " << column << "," << row;
            EXPECT_GE(source.stride, source.x + kBlockWidth);
            EXPECT_GE(source.rows, kBlockHeight);
            const Pixel* last = source.first + int64_t(source.stride) * source.rows;
            // This must stop the test before the loop below, which reads up to last.
            ASSERT_LE(last, end) << "block " << column << "," << row << " reads past the surface";
            uint32_t sum = 0;
            for (const Pixel* pixel = source.first; pixel < last; ++pixel)
                sum += *pixel;
            EXPECT_EQ(sum, 0u) << "a new surface is black";
        }
    }
}

TEST(Canvas, RedrawsAndCopiesOnlyBlocksWhoseRequestsChanged)
{
    WCanvas canvas(200, 100);
    auto red = Filled(10, 10, 0xF800);
    auto blue = Filled(10, 10, 0x001F);

    canvas.SetDrawPosition(70, 40); // inside block (1, 1)
    ASSERT_EQ(canvas.Draw(*red, 4), kOk);
    // The untouched blocks of a new canvas are not reported, so having no requests in the first
    // frame is no change.
    EXPECT_EQ(Present(canvas), (Copied{{1, 1}}));
    EXPECT_EQ(At(canvas, 70, 40), 0xF800);

    // The same number of requests: nothing is redrawn, even though the picture differs.
    canvas.SetDrawPosition(70, 40);
    canvas.Draw(*blue, 4);
    EXPECT_TRUE(Present(canvas).empty());
    EXPECT_EQ(At(canvas, 70, 40), 0xF800);

    // DirtyMode 1 forces the blocks it touches.
    canvas.DirtyMode = 1;
    // The draw position survives both the draw and the present, so this lands in block (1, 1)
    // again.
    canvas.Draw(*blue, 4);
    canvas.DirtyMode = 0;
    EXPECT_EQ(Present(canvas), (Copied{{1, 1}}));
    EXPECT_EQ(At(canvas, 70, 40), 0x001F);

    // A frame without the request changes the count again.
    EXPECT_EQ(Present(canvas), (Copied{{1, 1}}));
    EXPECT_TRUE(Present(canvas).empty());
}

TEST(Canvas, ARequestReachesEveryBlockItOverlaps)
{
    WCanvas canvas(300, 100);
    auto picture = Filled(100, 40, 0x07E0);
    canvas.SetDrawPosition(30, 20); // spans x 30-129 and y 20-59
    ASSERT_EQ(canvas.Draw(*picture, 4), kOk);
    // Blocks are expected row by row and, within a row, from left to right; the comparison depends
    // on that order.
    EXPECT_EQ(Present(canvas), (Copied{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(At(canvas, 29, 20), 0);
    EXPECT_EQ(At(canvas, 30, 20), 0x07E0);
    EXPECT_EQ(At(canvas, 63, 31), 0x07E0);
    EXPECT_EQ(At(canvas, 64, 32), 0x07E0);
    EXPECT_EQ(At(canvas, 129, 59), 0x07E0);
    EXPECT_EQ(At(canvas, 130, 59), 0);
    EXPECT_EQ(At(canvas, 129, 60), 0);
}

TEST(Canvas, ClippedViewLandsAtItsRequestedPlace)
{
    // Numbering starts at 1 so that 0 can only mean a surface pixel that was never drawn.
    std::vector<Pixel> numbered(400);
    for (size_t i = 0; i < numbered.size(); ++i)
        numbered[i] = Pixel(i + 1);
    auto source = MakeBitmap(20, numbered);
    // The view starts five pixels above and to the left of its source, so only its lower right 5x5
    // part has pixels. Source pixel (0, 0) must land at 100 + 5 = 105, not at the draw position
    // itself.
    std::unique_ptr<WBitmap> view(source->SubBitmap(-5, -5, 10, 10));
    WCanvas canvas(200, 200);
    canvas.SetDrawPosition(100, 100);
    ASSERT_EQ(canvas.Draw(*view, 4), kOk);
    Present(canvas);
    EXPECT_EQ(At(canvas, 104, 104), 0);
    EXPECT_EQ(At(canvas, 105, 105), 1);
    EXPECT_EQ(At(canvas, 109, 105), 5);
    EXPECT_EQ(At(canvas, 110, 105), 0);
}

TEST(Canvas, EarlierRequestsEndUpOnTop)
{
    WCanvas canvas(64, 32);
    auto front = Filled(4, 4, 0xF800);
    auto back = Filled(8, 8, 0x001F);
    canvas.SetDrawPosition(2, 2);
    canvas.Draw(*front, 4);
    canvas.SetDrawPosition(0, 0);
    canvas.Draw(*back, 4);
    canvas.FillAll(0x07E0); // the background, requested last
    Present(canvas);
    // The red square lies wholly within the blue one, so it is visible only if the first request
    // is drawn last.
    EXPECT_EQ(At(canvas, 2, 2), 0xF800);
    EXPECT_EQ(At(canvas, 1, 1), 0x001F);
    EXPECT_EQ(At(canvas, 9, 9), 0x07E0);
}

TEST(Canvas, FillAllReachesEveryBlock)
{
    WCanvas canvas(130, 40); // 3 x 2 blocks
    canvas.FillAll(0x1234);
    EXPECT_EQ(Present(canvas).size(), 6u);
    EXPECT_EQ(At(canvas, 0, 0), 0x1234);
    // The last pixel of the surface, outside the 130x40 view: a fill covers whole blocks.
    EXPECT_EQ(At(canvas, 191, 63), 0x1234);
    canvas.FillAll(0x4321); // a steady frame
    EXPECT_TRUE(Present(canvas).empty());
    canvas.DirtyMode = 1;
    canvas.FillAll(0x4321);
    EXPECT_EQ(Present(canvas).size(), 6u);
    EXPECT_EQ(At(canvas, 0, 0), 0x4321);
}

TEST(Canvas, RefusesWhatItCannotDrawAndQueuesNothingOutsideTheView)
{
    WCanvas canvas(100, 50);
    WBitmap empty;
    auto picture = Filled(10, 10, 0xFFFF);
    EXPECT_EQ(canvas.Draw(empty, 4), kNoData);
    EXPECT_EQ(canvas.Draw(*picture, 6), kNoBlitter);
    // A 10x10 picture at each of these positions just misses the 100x50 view. (100, 0) and (0, 50)
    // still lie on the 128x64 surface, so clipping has to use the view.
    for (auto [x, y] : {std::pair{-10, 0}, {100, 0}, {0, 50}, {0, -10}}) {
        canvas.SetDrawPosition(x, y);
        EXPECT_EQ(canvas.Draw(*picture, 4), kOk);
    }
    // This covers the two refused draws as well: a request queued by either would have changed a
    // block's count.
    EXPECT_TRUE(Present(canvas).empty());
}

TEST(Canvas, QueuedRecordsOutliveTheViewTheyWereMadeFrom)
{
    WCanvas canvas(64, 32);
    auto source = Filled(4, 4, 0xF800);
    {
        // Only the view dies before the present; the source that owns the pixels lives on. The
        // queue therefore has to keep its own record of the view, including U: with U = 0 the
        // blend would leave the surface black.
        std::unique_ptr<WBitmap> view(source->SubBitmap(0, 0, 4, 4));
        view->SetUserValue(255);
        canvas.Draw(*view, 7);
    }
    Present(canvas);
    EXPECT_EQ(At(canvas, 0, 0), 0xF800);
}

TEST(Canvas, ASteadyFrameReusesItsNodes)
{
    WCanvas canvas(646, 442);
    auto picture = Filled(646, 442, 0x1234);
    for (int frame = 0; frame < 3; ++frame) {
        canvas.SetDrawPosition(0, 0);
        // Each picture overlaps all 11 x 14 = 154 blocks. The count per block is 200 in every
        // frame, so frames two and three redraw nothing and the pixel read at the end dates from
        // the first.
        for (int i = 0; i < 200; ++i) // more than one chunk of nodes per frame
            ASSERT_EQ(canvas.Draw(*picture, 4), kOk);
        Present(canvas);
    }
    EXPECT_EQ(At(canvas, 645, 441), 0x1234);
}

} // namespace
