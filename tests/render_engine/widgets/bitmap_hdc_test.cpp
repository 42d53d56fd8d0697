/*
 * Fills an 8 x 4 surface with red, then recreates the same object as 2 x 2 blue, reading each back
 * through its device context.
 */
#include <gtest/gtest.h>

#include "render_engine/widgets/bitmap_hdc.h"

using namespace RenderEngine;

TEST(BitmapHDC, IsFilledWithItsBackgroundAndReplacedByCreate)
{
    BitmapHDC surface;
    ASSERT_TRUE(surface.Create(8, 4, RGB(255, 0, 0)));
    EXPECT_EQ(surface.GetWidth(), 8);
    EXPECT_EQ(surface.GetHeight(), 4);
    EXPECT_EQ(GetPixel(surface.GetDC(), 7, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetBkMode(surface.GetDC()), TRANSPARENT);

    // Kept so that GetObject can show later that this handle has died.
    HBITMAP first = surface.GetBitmap();
    ASSERT_TRUE(surface.Create(2, 2, RGB(0, 0, 255)));
    EXPECT_EQ(GetPixel(surface.GetDC(), 1, 1), RGB(0, 0, 255));
    EXPECT_NE(surface.GetBitmap(), nullptr);
    BITMAP info;
    EXPECT_EQ(GetObject(first, sizeof info, &info), 0) << "the first bitmap was deleted";
}
