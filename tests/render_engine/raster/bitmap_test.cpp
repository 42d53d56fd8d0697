/*
 * Checks bitmaps from creation to pixel reading: row layout, clipped views, drawing, hit tests,
 * caller-supplied memory, pooled allocation and colour conversion. Several tests use a picture
 * whose pixel values tell where they came from, so one comparison shows whether the right place
 * was picked. A view cut beyond the top or left edge keeps a negative hotspot, which Draw and
 * HitTest subtract to keep the visible part in place.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/render_engine/raster/raster_test_pictures.h"

using namespace RenderEngine;
using RasterTest::Filled;
using RasterTest::MakeBitmap;

namespace {

// Pixel (x, y) of a 20x20 picture has the value y * 20 + x, so a view shows where it starts.
std::unique_ptr<WBitmap> Numbered()
{
    std::vector<Pixel> pixels(400);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = Pixel(i);
    return MakeBitmap(20, pixels);
}

TEST(Bitmap, CreateGivesAnEightBytePitchAndReleaseEmptiesIt)
{
    WBitmap bitmap;
    EXPECT_FALSE(bitmap.IsValid());
    ASSERT_EQ(bitmap.Create(5, 3), kOk);
    // Five pixels of 2 bytes make 10, and rows are rounded up to a multiple of 8, so the pitch is
    // 16.
    EXPECT_EQ(bitmap.Data()->pitch, 16);
    EXPECT_EQ(bitmap.GetWidth(), 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bitmap.Data()->pixels) % 8, 0u);
    bitmap.Release();
    EXPECT_FALSE(bitmap.IsValid());
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.Create(0, 3), kNoMemory);
    EXPECT_EQ(bitmap.Create(1 << 20, 1 << 20), kNoMemory);
    EXPECT_FALSE(bitmap.IsValid());
}

TEST(Bitmap, SubBitmapClipsAndKeepsTheRequestedPlacement)
{
    std::unique_ptr<WBitmap> source = Numbered();
    // Clipping on the left or top moves the hotspot by the part cut off; on the right or bottom it
    // only shrinks the view. Of (15, 18, 10, 10) 5 by 2 pixels remain, the first being 18 * 20 +
    // 15 = 375.
    struct Case {
        int32_t x, y, w, h;
        int32_t width, height, hotX, hotY;
        Pixel first;
    } cases[] = {
        {-5, -5, 10, 10, 5, 5, -5, -5, 0}, // starts outside: the visible 5x5, hotspot moved
        {3, 4, 5, 6, 5, 6, 0, 0, 83},      // wholly inside
        {15, 18, 10, 10, 5, 2, 0, 0, 375}, // runs over the right and bottom edges
        {-3, 2, 2, 4, 0, 0, 0, 0, 0},      // wholly left of the picture: empty
        {20, 0, 5, 5, 0, 0, 0, 0, 0},      // starts at the right edge: empty
        {0, 20, 5, 5, 0, 0, 0, 0, 0},      {2, 2, 0, 5, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<WBitmap> view(source->SubBitmap(c.x, c.y, c.w, c.h));
        ASSERT_NE(view, nullptr);
        SCOPED_TRACE(testing::Message()
                     << "SubBitmap(" << c.x << ", " << c.y << ", " << c.w << ", " << c.h << ")");
        EXPECT_EQ(view->GetWidth(), c.width);
        EXPECT_EQ(view->GetHeight(), c.height);
        EXPECT_EQ(view->IsValid(), c.width > 0);
        // An empty cut still gives an object, though an invalid one, so there are no pixels to
        // compare.
        if (!view->IsValid())
            continue;
        EXPECT_EQ(view->Data()->x, c.hotX);
        EXPECT_EQ(view->Data()->y, c.hotY);
        EXPECT_EQ(view->RowPixels(0)[0], c.first);
        EXPECT_EQ(view->Data()->owner, nullptr);
    }
}

TEST(Bitmap, ViewDrawnAtAnOriginLandsWhereTheWholeRectangleWouldHaveGone)
{
    std::unique_ptr<WBitmap> source = Numbered();
    std::unique_ptr<WBitmap> view(source->SubBitmap(-5, -5, 10, 10));
    std::unique_ptr<WBitmap> destination = Filled(120, 120, 0xFFFF);
    // The first pixel lands at the origin minus the hotspot, 100 - (-5) = 105, and five pixels
    // reach 109. Source values stay below 400, so 0xFFFF marks untouched background.
    destination->SetOrigin(100, 100);
    ASSERT_EQ(destination->Draw(*view, 0), kOk);
    EXPECT_EQ(destination->RowPixels(104)[104], 0xFFFF);
    EXPECT_EQ(destination->RowPixels(105)[105], 0);
    EXPECT_EQ(destination->RowPixels(109)[109], 4 * 20 + 4);
    EXPECT_EQ(destination->RowPixels(110)[110], 0xFFFF);
}

TEST(Bitmap, AlphaViewsShareTheAlphaPlane)
{
    auto source = MakeBitmap<WAlphaBitmap>(3, {1, 2, 3, 4, 5, 6});
    source->RowAlpha(1)[2] = 7;
    // The cut is clipped to 2 by 1 pixels, 5 and 6, so index 1 of the view is (2, 1) of the
    // source.
    std::unique_ptr<WBitmap> view(source->SubBitmap(1, 1, 5, 5));
    ASSERT_TRUE(view->IsValid());
    EXPECT_NE(dynamic_cast<WAlphaBitmap*>(view.get()), nullptr);
    EXPECT_EQ(view->RowPixels(0)[1], 6);
    EXPECT_EQ(view->RowAlpha(0)[1], 7);
}

TEST(Bitmap, HitTestFindsHolesAndEdges)
{
    auto plain = MakeBitmap(2, {kColourKey, 0x1234, 0x0000, 0xFFFF});
    EXPECT_FALSE(plain->HitTest(0, 0)); // colour key
    EXPECT_TRUE(plain->HitTest(1, 0));
    // Black is a solid pixel, not a hole.
    EXPECT_TRUE(plain->HitTest(0, 1));
    EXPECT_FALSE(plain->HitTest(2, 0));
    EXPECT_FALSE(plain->HitTest(0, 2));
    EXPECT_FALSE(plain->HitTest(-1, 0));

    auto alpha = MakeBitmap<WAlphaBitmap>(2, {0x0000, 0x1234});
    alpha->RowAlpha(0)[0] = 0;
    EXPECT_FALSE(alpha->HitTest(0, 0)); // alpha 0
    EXPECT_TRUE(alpha->HitTest(1, 0));

    // A view's hotspot moves its rectangle: (5, 5) is its first pixel.
    std::unique_ptr<WBitmap> source = Numbered();
    std::unique_ptr<WBitmap> view(source->SubBitmap(-5, -5, 10, 10));
    EXPECT_FALSE(view->HitTest(4, 4));
    EXPECT_TRUE(view->HitTest(5, 5));
    EXPECT_FALSE(view->HitTest(10, 5));

    WBitmap empty;
    EXPECT_FALSE(empty.HitTest(0, 0));
}

TEST(Bitmap, AttachUsesTheCallersMemory)
{
    // Three pixels take 6 bytes, padded to a pitch of 8: two rows make 16, then two alpha rows of
    // 4.
    alignas(8) uint8_t memory[2 * 8 + 2 * 4] = {};
    WAlphaBitmap bitmap;
    ASSERT_EQ(bitmap.Attach(3, 2, memory), kOk);
    bitmap.RowPixels(1)[2] = 0xABCD;
    bitmap.FillAlpha(9);
    EXPECT_EQ(memory[8 + 4], 0xCD);
    EXPECT_EQ(memory[16], 9);         // the alpha plane follows pitch x height bytes
    EXPECT_EQ(memory[16 + 4 + 3], 0); // rows of pitch / 2 alpha bytes, 3 of them used
    EXPECT_EQ(bitmap.Data()->owner, nullptr);
}

// Objects and records come from pools shared by all threads: no cell may reach two owners.
TEST(Bitmap, PoolsHandOutEachCellOnceAcrossThreads)
{
    constexpr int kThreads = 4, kRounds = 200, kHeld = 50;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes only its own element of mismatches, which is read after join, so no
        // lock is needed.
        threads.emplace_back([t, &mismatches] {
            for (int round = 0; round < kRounds; ++round) {
                std::vector<std::unique_ptr<WBitmap>> held;
                for (int i = 0; i < kHeld; ++i) {
                    held.emplace_back(new WBitmap);
                    held.back()->Create(1, 1);
                    // Tags differ across threads because i stays below 1000. If two owners shared
                    // a cell, the later tag would overwrite the earlier and the check below would
                    // count it.
                    held.back()->SetUserValue(t * 1000 + i);
                }
                std::this_thread::yield();
                for (int i = 0; i < kHeld; ++i)
                    mismatches[t] += held[i]->Data()->userValue != t * 1000 + i;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(PixelToRgb, RepeatsTheLowBits)
{
    EXPECT_EQ(PixelToRgb(0xF800), 0xFF0000u);
    // Red 1 becomes 1 * 8 + 1 = 9 and green 2 becomes 2 * 4 + 2 = 10: the bottom bits are
    // repeated, not the top ones.
    EXPECT_EQ(PixelToRgb(0x0841), 0x090A09u);
    EXPECT_EQ(PixelToRgb(0xFFFF), 0xFFFFFFu);
    // 200 / 8 = 25, 100 / 4 = 25 and 50 / 8 = 6, packed as 25 * 2048 + 25 * 32 + 6 = 0xCB26.
    EXPECT_EQ(RgbTo565(200, 100, 50), 0xCB26);
}

} // namespace
