/*
 * Checks the scaling between the logical pixels a skin is drawn in and the device pixels of a
 * window, with 96 dpi as 100 %. The first tests deal with coordinates alone: designed sizes, then
 * round trips of points and rectangles. After that, Scaled runs small 16-bit frames through
 * ScaleFrame to check repetition, filtering, the key colour and the expansion to 32 bits. The last
 * test joins both halves: it repaints only the affected area and expects the same picture as a
 * full redraw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render_engine/core/display_scale.h"

using namespace RenderEngine;

namespace {

// 120, 144, 168 and 240 give the factors 1.25, 1.5, 1.75 and 2.5, where rounding comes into play;
// the others are whole.
constexpr int32_t kScales[] = {96, 120, 144, 168, 192, 240, 288};

TEST(DisplayScale, KeepsTheDesignedSizeInLogicalPixels)
{
    struct Case {
        int32_t dpi;
        // Fractions are cut off: at 120 dpi 646 * 1.25 = 807.5 gives 807, and 442 * 1.25 = 552.5
        // gives 552.
        int32_t width, height; // of the 646 x 442 window
        bool whole;
    };
    const Case cases[] = {{96, 646, 442, true},     {120, 807, 552, false},
                          {144, 969, 663, false},   {192, 1292, 884, true},
                          {240, 1615, 1105, false}, {288, 1938, 1326, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const DisplayScale scale(c.dpi);
        EXPECT_EQ(scale.ToDevice(646), c.width);
        EXPECT_EQ(scale.ToDevice(442), c.height);
        EXPECT_EQ(scale.IsWhole(), c.whole);
    }
    EXPECT_TRUE(DisplayScale(0).IsIdentity()) << "an unknown resolution is 100 %";
    EXPECT_TRUE(DisplayScale(72).IsIdentity()) << "below 100 % the skin is not shrunk";
    // A value far too high also falls back to 100 % instead of being capped at some largest scale.
    EXPECT_TRUE(DisplayScale(100000).IsIdentity());
}

// Every device pixel shows exactly one logical pixel, the one ToDevice places it in, and the
// mouse maps back to it: hit tests and drawing agree at every scale, also left of the window.
TEST(DisplayScale, DevicePixelsAndLogicalPixelsMapBothWays)
{
    for (int32_t dpi : kScales) {
        SCOPED_TRACE(dpi);
        const DisplayScale scale(dpi);
        // At 144 dpi logical pixel 1 covers device pixels 1 and 2, since ToDevice(1) is 1 and
        // ToDevice(2) is 3. The negative start catches division that rounds toward zero: device -1
        // would then map to logical 0, whose first device pixel, 0, is not at or below -1.
        for (int32_t d = -40; d < scale.ToDevice(700); ++d) {
            const int32_t x = scale.ToLogical(d);
            ASSERT_LE(scale.ToDevice(x), d) << d;
            ASSERT_LT(d, scale.ToDevice(x + 1)) << d;
        }
        // The scale is never below 1, so each logical pixel owns at least one device pixel and the
        // way out and back loses nothing.
        for (int32_t x = -20; x < 700; ++x)
            ASSERT_EQ(scale.ToLogical(scale.ToDevice(x)), x) << x;
        // Sizes are checked too because scaling edges and scaling sizes differ: at 120 dpi the
        // edges 347 and 365 land on 433 and 456, 23 rows apart, while the height alone, 18 * 1.25
        // = 22.5, would give 22.
        const rectangle edit = {125, 347, 320, 18};
        const rectangle back = scale.ToLogical(scale.ToDevice(edit));
        EXPECT_EQ(back.x, edit.x);
        EXPECT_EQ(back.y, edit.y);
        EXPECT_EQ(back.width, edit.width);
        EXPECT_EQ(back.height, edit.height);
    }
}

// Scales the whole frame. The rows of the result follow each other without padding, so the pixel
// at x, y is at y * scale.ToDevice(width) + x.
std::vector<uint32_t> Scaled(const std::vector<Pixel>& pixels, int32_t width, int32_t height,
                             int32_t dpi)
{
    const DisplayScale scale(dpi);
    const DeviceRect area = {0, 0, scale.ToDevice(width), scale.ToDevice(height)};
    std::vector<uint32_t> out(size_t((area.right - area.left) * (area.bottom - area.top)));
    ScaleFrame({pixels.data(), width, width, height}, scale, area, out.data());
    return out;
}

constexpr Pixel kBlack = 0x0000, kWhite = 0xFFFF, kRed = 0xF800, kBlue = 0x001F;

TEST(DisplayScale, WholeFactorsRepeatEveryPixel)
{
    const std::vector<Pixel> frame = {kBlack, kWhite, kRed, kBlue};
    EXPECT_EQ(Scaled(frame, 2, 2, 192),
              (std::vector<uint32_t>{0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, //
                                     0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF, //
                                     0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, //
                                     0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF}));
    const std::vector<uint32_t> triple = Scaled(frame, 2, 2, 288);
    ASSERT_EQ(triple.size(), 36u);
    // At 300 % each pixel is a 3 x 3 block in rows of 6: (2, 2) is the last corner of the black
    // block, (3, 3) the first of the blue one.
    EXPECT_EQ(triple[2 * 6 + 2], 0x000000u);
    EXPECT_EQ(triple[3 * 6 + 3], 0x0000FFu);
}

// The enlarged window shows the colours the system gives the 16-bit canvas at 100 %: each field's
// high bits repeated into its low ones.
TEST(DisplayScale, ColoursAreThoseOfTheWindowAt100Percent)
{
    // Red 5 becomes 5 << 3 | 5 >> 2 = 0x29, green 7 with its six bits 7 << 2 | 7 >> 4 = 0x1C, and
    // blue 9 becomes 9 << 3 | 9 >> 2 = 0x4A.
    const Pixel dark = Pixel(5 << 11 | 7 << 5 | 9);
    EXPECT_EQ(Scaled({dark}, 1, 1, 192), (std::vector<uint32_t>(4, 0x291C4A)));
}

TEST(DisplayScale, FractionalFactorsFilterSmoothly)
{
    // At 150 % two pixels become three; the middle one lies halfway between them.
    EXPECT_EQ(Scaled({kBlack, kWhite}, 2, 1, 144),
              (std::vector<uint32_t>{0x000000, 0x808080, 0xFFFFFF}));
    // A flat area stays flat, also at its border.
    for (uint32_t rgb : Scaled(std::vector<Pixel>(9, kRed), 3, 3, 120))
        EXPECT_EQ(rgb, 0xFF0000u);
}

TEST(DisplayScale, TheKeyColourNeverTintsItsNeighbours)
{
    // Index 1 is the middle pixel, which the filter would otherwise make an even mix of both
    // sides.
    const std::vector<uint32_t> edge = Scaled({kColourKey, kWhite}, 2, 1, 144);
    EXPECT_EQ(edge[1], 0xFFFFFFu) << "not pink where the cut-out meets the skin";
    EXPECT_EQ(edge[0], 0xFF00FFu) << "a hole stays a hole";
}

// Presenting only what changed: the device area that a changed rectangle reaches, repainted
// from the new frame, gives the same device pixels as scaling the whole new frame.
TEST(DisplayScale, RepaintingTheAffectedAreaEqualsScalingTheWholeFrame)
{
    const int32_t width = 70, height = 40;
    std::vector<Pixel> frame(size_t(width * height));
    // Multiplying by a large odd number gives neighbours very different values, so a patch shifted
    // by one pixel shows up.
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = Pixel(i * 2654435761u >> 16);
    // One block inside the frame and one at each of two opposite corners (64 + 6 = 70, 32 + 8 =
    // 40), where the area must not reach past the frame.
    const rectangle changes[] = {{10, 8, 16, 8}, {0, 0, 16, 8}, {64, 32, 6, 8}};
    for (int32_t dpi : kScales) {
        for (const rectangle& changed : changes) {
            SCOPED_TRACE(testing::Message() << dpi << " at " << changed.x << "," << changed.y);
            const DisplayScale scale(dpi);
            std::vector<uint32_t> shown = Scaled(frame, width, height, dpi);
            std::vector<Pixel> next = frame;
            for (int32_t y = changed.y; y < changed.y + changed.height; ++y) {
                // Inverting all bits makes sure that each pixel in the rectangle really changes.
                for (int32_t x = changed.x; x < changed.x + changed.width; ++x)
                    next[size_t(y * width + x)] = Pixel(~next[size_t(y * width + x)]);
            }
            // With filtering, a changed pixel also alters device pixels outside its own block, so
            // scaling the rectangle's edges alone would not be enough.
            const DeviceRect area = scale.AffectedArea(changed, width, height);
            std::vector<uint32_t> patch(
                size_t((area.right - area.left) * (area.bottom - area.top)));
            ScaleFrame({next.data(), width, width, height}, scale, area, patch.data());
            const int32_t deviceWidth = scale.ToDevice(width);
            for (int32_t y = area.top; y < area.bottom; ++y) {
                for (int32_t x = area.left; x < area.right; ++x) {
                    // The patch counts from the area's own corner and has the area's row length,
                    // while shown uses the full device width.
                    shown[size_t(y * deviceWidth + x)] =
                        patch[size_t((y - area.top) * (area.right - area.left) + x - area.left)];
                }
            }
            // Were the area too small, old pixels would remain around the patch and this
            // comparison would fail.
            EXPECT_EQ(shown, Scaled(next, width, height, dpi));
            EXPECT_GE(area.left, 0);
            EXPECT_LE(area.right, deviceWidth);
        }
    }
}

} // namespace
