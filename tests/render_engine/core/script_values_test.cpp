/*
 * Checks the readers of numbers, lists, points, rectangles and colours in script texts. The number
 * readers leave the target alone when nothing can be read, while ParseRect may have written some
 * parts before it fails.
 */
#include <gtest/gtest.h>

#include "render_engine/core/script_values.h"

using namespace RenderEngine;

TEST(ScriptValues, IntegersStopAtTheFirstNonDigit)
{
    // An unreadable text must leave the preset 99. Values beyond 32 bits stop at the nearest
    // limit; the lowest is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
    // int.
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"12px", true, 12},
        {"  -5", true, -5},
        {"+7", true, 7},
        {"0", true, 0},
        {"1", true, 1},
        {"", false, 99},
        {"px12", false, 99},
        {"-", false, 99},
        {" 3 ,", true, 3},
        {"99999999999", true, 2147483647},
        {"-99999999999", true, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        int32_t value = 99;
        EXPECT_EQ(ParseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ScriptValues, DecimalNumbersOnly)
{
    // 0x10 reads as the 0 before the x; strtod would take it as 16, and would accept inf and nan
    // as well.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"0.1", true, 0.1}, {" -2.5e1x", true, -25}, {".5", true, 0.5}, {"3.", true, 3},
        {"inf", false, 7},  {"nan", false, 7},       {"0x10", true, 0}, {".", false, 7},
    };
    for (const Case& c : cases) {
        double value = 7;
        EXPECT_EQ(ParseFloat(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(ScriptValues, ListsKeepEmptyPartsAndNeedTheirCount)
{
    EXPECT_EQ(SplitList("a,,b,"), (std::vector<std::string>{"a", "", "b", ""}));

    rectangle rect = {9, 9, 9, 9};
    EXPECT_TRUE(ParseRect("0 ,0 ,17 ,17", rect));
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 17);
    EXPECT_EQ(rect.height, 17);

    rect = {0, 0, 0, 0};
    EXPECT_FALSE(ParseRect("1,2,3", rect));
    EXPECT_EQ(rect.x, 1);
    EXPECT_EQ(rect.y, 2);
    EXPECT_EQ(rect.width, 3);
    EXPECT_EQ(rect.height, 0);

    rect = {0, 0, 0, 0};
    EXPECT_FALSE(ParseRect("4,x,6,7", rect)) << "a bad part stops the reading";
    EXPECT_EQ(rect.x, 4);
    EXPECT_EQ(rect.y, 0);
    EXPECT_EQ(rect.width, 0);

    point spot = {0, 0};
    EXPECT_TRUE(ParsePoint(" 5, -6", spot));
    EXPECT_EQ(spot.x, 5);
    EXPECT_EQ(spot.y, -6);
    EXPECT_FALSE(ParsePoint("1,2,3", spot));

    uint32_t colour = 0;
    EXPECT_TRUE(ParseColor("255, 128, 1", colour));
    // The first part is the lowest byte: 255 is FF, 128 is 80 and 1 is 01.
    EXPECT_EQ(colour, 0x0180FFu);
    EXPECT_FALSE(ParseColor("1,2", colour));
}
