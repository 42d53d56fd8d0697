/*
 * Checks the pixel arithmetic and the clipping of the blits by drawing tiny pictures and comparing
 * single 565 pixels. The arithmetic cases are table rows that one helper turns into a 1x1 source
 * and a 1x1 destination, so an expected value is one run of the blend formula. The last two tests
 * use larger destinations, because row grouping and edge clipping only show against neighbours
 * that must stay untouched. The drawing position belongs to the destination bitmap, while alpha
 * and the user value U belong to the source.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/render_engine/raster/raster_test_pictures.h"

using namespace RenderEngine;
using RasterTest::Filled;
using RasterTest::MakeBitmap;

namespace {

// One source pixel (with alpha and user value) blitted onto one destination pixel.
struct PixelCase {
    Pixel source;
    uint8_t alpha;
    int32_t user;
    Pixel destination;
    Pixel expected;
};

// Builds new bitmaps for each case, so no result carries over into the next. Alpha and U are set
// whatever the mode; plain sources are given alpha 0 and still expected to be copied, so alpha
// plays no part for them.
template <class Bitmap> void ExpectBlends(int mode, const std::vector<PixelCase>& cases)
{
    for (const PixelCase& c : cases) {
        auto source = MakeBitmap<Bitmap>(1, {c.source});
        source->FillAlpha(c.alpha);
        source->SetUserValue(c.user);
        auto destination = Filled(1, 1, c.destination);
        ASSERT_EQ(destination->Draw(*source, mode), kOk);
        EXPECT_EQ(destination->RowPixels(0)[0], c.expected)
            << std::hex << "mode " << mode << ": s " << c.source << " alpha " << std::dec
            << int(c.alpha) << " U " << c.user << std::hex << " d " << c.destination;
    }
}

TEST(Blit, PlainMode4CopiesAllButTheColourKey)
{
    ExpectBlends<WBitmap>(4, {
                                 {0x1234, 0, 0, 0xFFFF, 0x1234},
                                 {0x0000, 0, 0, 0xFFFF, 0x0000},
                                 {kColourKey, 0, 0, 0x1234, 0x1234},
                                 {0xF81E, 0, 0, 0x1234, 0xF81E}, // near the key is not the key
                             });
}

TEST(Blit, PlainMode7BlendsWithTheUserValue)
{
    // The destination keeps w parts of 32 and the source supplies the rest, each field rounded
    // down. At U = 200 the source has 25 parts: red 31*25/32 = 24, green 63*25/32 = 49. The colour
    // key is skipped whatever U is.
    ExpectBlends<WBitmap>(7, {
                                 {0xF800, 0, 0, 0x001F, 0x001F},   // U = 0: destination kept
                                 {0xF800, 0, 255, 0x001F, 0xF800}, // U = 255: source copied
                                 {0xF800, 0, 128, 0x001F, 0x780F}, // half: 31*16/32 = 15
                                 {0xFFFF, 0, 200, 0x0000, 0xC638}, // w = 7: 24, 49, 24
                                 {0x0000, 0, 64, 0xFFFF, 0xBDF7},  // w = 24: 23, 47, 23
                                 {kColourKey, 0, 255, 0x1234, 0x1234},
                                 {kColourKey, 0, 128, 0x1234, 0x1234},
                             });
}

TEST(Blit, AlphaMode4AddsThePremultipliedSource)
{
    // Each field is source + destination * (32 - alpha) / 32, because the source is already scaled
    // by its alpha.
    ExpectBlends<WAlphaBitmap>(4, {
                                      {0x8000, 16, 0, 0x001F, 0x800F},         // 16 + 0, 0 + 15
                                      {0x2104, 8, 0, 0xFFFF, 0xDEFB},          // 4+23, 8+47, 4+23
                                      {0x1234, 32, 0, 0xFFFF, 0x1234},         // opaque: copied
                                      {0x1234, 0, 0, 0xABCD, 0xABCD},          // invisible: kept
                                      {kColourKey, 32, 0, 0x0000, kColourKey}, // no key here
                                  });
}

TEST(Blit, AlphaMode4KeepsFieldsFromCarryingWhenTheSourceIsNotPremultiplied)
{
    // White at alpha 16 over white would be 31 + 15 in red: limited to 31, not carried into sign.
    ExpectBlends<WAlphaBitmap>(4, {{0xFFFF, 16, 0, 0xFFFF, 0xFFFF}});
}

TEST(Blit, AlphaMode7BlendsOnlyOpaquePixels)
{
    // Alpha 32 alone counts as opaque. Unlike the plain blend, U = 255 does not reach a full copy
    // here: red becomes 31*31/32 = 30, giving 0xF000.
    ExpectBlends<WAlphaBitmap>(7, {
                                      {0xF800, 32, 128, 0x001F, 0x780F},
                                      {0xF800, 32, 255, 0x001F, 0xF000}, // U >> 3 = 31 of 32
                                      {0xF800, 32, 0, 0x001F, 0x001F},
                                      {0xF800, 31, 255, 0x001F, 0x001F}, // not opaque: kept
                                      {0xF800, 0, 255, 0x001F, 0x001F},
                                  });
}

TEST(Blit, ModesWithoutARoutine)
{
    WBitmap plain;
    WAlphaBitmap alpha;
    EXPECT_EQ(plain.GetBlitter(6), nullptr);
    EXPECT_EQ(alpha.GetBlitter(6), nullptr);
    EXPECT_EQ(plain.GetBlitter(8), nullptr);
    EXPECT_EQ(plain.GetBlitter(-1), nullptr);
    EXPECT_EQ(alpha.GetBlitter(1), plain.GetBlitter(1)); // alpha sources add as plain ones
    auto destination = Filled(2, 2, 0);
    auto source = Filled(1, 1, 0);
    EXPECT_EQ(destination->Draw(*source, 6), kNoBlitter);
    // Mode 4 has a routine, so this result comes from the source, which was never given any
    // pixels.
    EXPECT_EQ(destination->Draw(plain, 4), kNoData);
}

TEST(Blit, OtherPlainModes)
{
    // Mode 0 has no colour key: the key is copied like any other pixel.
    ExpectBlends<WBitmap>(0, {{kColourKey, 0, 0, 0x1234, kColourKey}});
    // Mode 1 adds field by field and limits the sum: 16+17, 32+33 and 16+17 exceed 31, 63 and 31,
    // giving white.
    ExpectBlends<WBitmap>(1, {{0x8410, 0, 0, 0x8C31, 0xFFFF}, {0x0821, 0, 0, 0x0821, 0x1042}});
    // Mode 2 subtracts the source from the destination and stops at 0: 1-16 gives 0, 2-1 gives 1.
    ExpectBlends<WBitmap>(2, {{0x8410, 0, 0, 0x0821, 0x0000}, {0x0821, 0, 0, 0x1042, 0x0821}});
    ExpectBlends<WBitmap>(3, {{kColourKey, 0, 255, 0x0000, kColourKey}});
}

// Every row width from 1 to 9 exercises whole groups of four and the one to three left over;
// nothing beyond the clipped row may change.
TEST(Blit, GroupsAndTheirRemainderStayInsideTheClip)
{
    for (int32_t width = 1; width <= 9; ++width) {
        for (int mode : {4, 7}) {
            auto source = Filled(width, 2, 0x0000);
            // At U = 255 mode 7 copies the source, so both modes share one expected picture.
            source->SetUserValue(255);
            auto destination = Filled(12, 3, 0xFFFF);
            destination->SetOrigin(1, 1);
            ASSERT_EQ(destination->Draw(*source, mode), kOk);
            for (int32_t y = 0; y < 3; ++y) {
                for (int32_t x = 0; x < 12; ++x) {
                    bool inside = y >= 1 && x >= 1 && x <= width && x < 12;
                    EXPECT_EQ(destination->RowPixels(y)[x], inside ? 0x0000 : 0xFFFF)
                        << "width " << width << " mode " << mode << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(Blit, ClipsAtEveryEdge)
{
    auto source = Filled(4, 4, 0x0000);
    struct Case {
        int32_t x, y; // destination origin
        // Pixels of the 4x4 source that land inside the 6x6 destination: origin (-2, -3) leaves 2
        // columns by 1 row, so 2.
        int changed;
    } cases[] = {{0, 0, 16}, {-2, 0, 8}, {-2, -3, 2}, {5, 5, 1}, {6, 0, 0}, {-4, 0, 0}, {0, 6, 0}};
    for (const Case& c : cases) {
        auto destination = Filled(6, 6, 0xFFFF);
        destination->SetOrigin(c.x, c.y);
        // A source that falls wholly outside is still a success, not an error.
        ASSERT_EQ(destination->Draw(*source, 4), kOk);
        int changed = 0;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 6; ++x)
                changed += destination->RowPixels(y)[x] == 0;
        EXPECT_EQ(changed, c.changed) << "origin " << c.x << "," << c.y;
    }
}

} // namespace
