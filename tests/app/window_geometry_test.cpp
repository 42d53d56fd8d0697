/*
 * Checks the parsing of window size and key colour from text, and the centring of a window along
 * one axis.
 */
#include <gtest/gtest.h>

#include "app/window_geometry.h"

namespace {

TEST(WindowGeometry, SizeIsExactlyTwoIntegers)
{
    struct {
        const char* text;
        bool ok;
        int width, height;
    } cases[] = {
        {"646, 442", true, 646, 442}, {" 800 ,600px", true, 800, 600},
        {"-5, 7", true, -5, 7},       {"646", false, 0, 0},
        {"646, 442, 1", false, 0, 0}, {"646,", false, 0, 0},
        {"x646, 442", false, 0, 0},   {"", false, 0, 0},
    };
    // Both outputs start at 0 and must still be 0 after a failure, even for "646", whose first
    // number is readable.
    for (const auto& c : cases) {
        int width = 0, height = 0;
        EXPECT_EQ(ParseWindowSize(c.text, width, height), c.ok) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
        EXPECT_EQ(height, c.height) << c.text;
    }
}

TEST(WindowGeometry, CentresOnTheScreen)
{
    // Half the space left over: (1920 - 646) / 2 = 637.
    EXPECT_EQ(CentredOrigin(1920, 646), 637);
    EXPECT_EQ(CentredOrigin(1080, 442), 319);
    // A window wider than the screen starts left of it, truncated toward zero.
    EXPECT_EQ(CentredOrigin(640, 646), -3);
}

TEST(WindowGeometry, KeyColourIsThreeIntegersElseMagenta)
{
    EXPECT_EQ(ParseKeyColour("255, 0, 255"), 0xF81F);
    EXPECT_EQ(ParseKeyColour("0, 0, 0"), 0x0000);
    EXPECT_EQ(ParseKeyColour("255,255,255"), 0xFFFF);
    // The result is packed as 5, 6 and 5 bits, so 8, 4 and 8 are the smallest values that set the
    // lowest bit of each field.
    EXPECT_EQ(ParseKeyColour("8, 4, 8"), (1 << 11) | (1 << 5) | 1);
    // Only the low byte of each counts.
    EXPECT_EQ(ParseKeyColour("511, 256, 767"), 0xF81F);
    EXPECT_EQ(ParseKeyColour("0, 0"), 0xF81F);
    EXPECT_EQ(ParseKeyColour("0, 0, x"), 0xF81F);
    EXPECT_EQ(ParseKeyColour(""), 0xF81F);
}

} // namespace
