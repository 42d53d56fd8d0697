/*
 * Checks how a texture takes its picture from memory, files and GDI bitmaps, and what its draws
 * leave in a 16-bit canvas. A test loads a fixture into a Texture, draws part of it on a
 * CanvasTarget, calls Present with a background colour and then reads single pixels with At. Draws
 * wait in the canvas until Present, so a pixel is read after it. The expected values are 5-6-5
 * pixels, for example 0xF800 for full red and 0x001F for full blue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render_engine/core/texture.h"
#include "render_engine/raster/w_canvas.h"
#include "tests/render_engine/raster/raster_test_files.h"

using namespace RenderEngine;

namespace {

// Made by tests/render_engine/raster/make_picture_fixtures.sh when the tests are built.
std::string Fixture(const char* name)
{
    std::string bytes = RasterTest::ReadFile(std::string("../raster/pictures/") + name);
    // ASSERT_FALSE can't be used in a function that returns a value, so a missing file is recorded
    // here and the empty string goes on to the caller, whose load then fails as well.
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

// Owns a canvas of 64 by 32 pixels and hands out a clock that the tests set by hand. At does no
// range check, so draws and reads have to stay within that size.
class CanvasTarget : public DrawTarget {
public:
    CanvasTarget() : canvas_(new WCanvas(64, 32)) {}
    float GetTime() override { return time; }
    WCanvas* GetCanvas() override { return canvas_.get(); }

    // Presents the frame over a background of one colour (requested last, so it lies below).
    void Present(Pixel background)
    {
        // The mode is 1 just while the background is requested and returns to 0 before the blocks
        // are presented, so later draws on the same target do not inherit it.
        canvas_->DirtyMode = 1;
        canvas_->FillAll(background);
        canvas_->DirtyMode = 0;
        canvas_->PresentBlocks(nullptr, nullptr);
    }
    Pixel At(int x, int y) { return canvas_->RowPixels(y)[x]; }

    // Stands for the moment of the current frame: draws made without changing it count as one
    // frame.
    float time = 1;

private:
    std::unique_ptr<WCanvas> canvas_;
};

// The length goes along with the pointer because picture data may contain zero bytes.
bool LoadBytes(Texture& texture, const std::string& bytes)
{
    return texture.LoadFromMemory(bytes.data(), bytes.size());
}

// A 32-bit top-down DIB section of the given BGRA pixels.
HBITMAP MakeBitmap(int width, const std::vector<uint32_t>& pixels)
{
    // Zeroing the structure also sets the compression field to BI_RGB, which is 0.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the first row at the top. Six pixels at width 2 give 3 rows, so -3.
    // The cast comes before the minus because the quotient is unsigned and would wrap.
    info.bmiHeader.biHeight = -int(pixels.size() / width);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // At 32 bits a row needs no padding, so one copy fills the whole bitmap. On failure bits stays
    // null and the null handle goes to the caller, who otherwise has to delete the bitmap.
    if (bitmap)
        memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
    return bitmap;
}

TEST(Texture, BmpIsPlainAndItsMagentaIsAHole)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("picture24.bmp")));
    EXPECT_EQ(texture.GetWidth(), 20);
    EXPECT_EQ(texture.GetHeight(), 3);
    EXPECT_FALSE(texture.IsAnimated());
    CanvasTarget target;
    // Source columns 0 to 3 land on x 10 to 13. The picture is 20 wide, so the background at x =
    // 14 shows that the rectangle limits the draw.
    texture.Draw(&target, 10, 5, {0, 0, 4, 2});
    target.Present(0x1234);
    EXPECT_EQ(target.At(10, 5), 0xF800);
    EXPECT_EQ(target.At(12, 5), 0x001F);
    EXPECT_EQ(target.At(13, 5), 0x1234); // magenta
    EXPECT_EQ(target.At(14, 5), 0x1234); // outside the rectangle
}

TEST(Texture, SoftTgaBlendsWithItsAlpha)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("soft32rle.tga")));
    CanvasTarget target;
    texture.Draw(&target, 0, 0, {0, 0, 4, 1});
    target.Present(0x001F);
    EXPECT_EQ(target.At(0, 0), 0x001F); // alpha 0
    // Red 16 in the top five bits is 0x8000 and blue 15 is 0x000F, together 0x800F. The red is
    // added unscaled while the blue below falls from 31 to 15.
    EXPECT_EQ(target.At(1, 0), 0x800F); // red 16 at alpha 16 over blue 31: 16, 0, 15
    EXPECT_EQ(target.At(2, 0), 0x001F);
}

TEST(Texture, TgaWithAnImageIdGoesToThePictureLoaderWhichRefusesIt)
{
    std::string image = Fixture("picture24.tga");
    // Byte 0 of a TGA header is the length of the image id, which follows the 18-byte header.
    // Setting it to 3 and inserting three bytes at 18 keeps the file consistent, so the refusal is
    // due to the id and not to damaged data.
    image[0] = 3;
    image.insert(18, "abc");
    Texture texture;
    EXPECT_FALSE(LoadBytes(texture, image));
    EXPECT_EQ(texture.GetWidth(), 0);
}

TEST(Texture, AnimatedGifGivesEveryFrameAndItsDelay)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("animated.gif")));
    EXPECT_TRUE(texture.IsAnimated());
    // One delay for each frame, so the comparison also fixes the number of frames at three.
    EXPECT_EQ(texture.GetFrameDelays(), (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(texture.GetWidth(), 8);
    CanvasTarget target;
    const Pixel colours[] = {0xF800, 0x07E0, 0x001F};
    // The last step goes from frame 2 back to 0, as a repeating animation does.
    for (int frame : {0, 1, 2, 0}) {
        ASSERT_TRUE(texture.SelectFrame(frame)) << frame;
        texture.Draw(&target, 0, 0, {0, 0, 8, 6});
        target.Present(0);
        EXPECT_EQ(target.At(3, 3), colours[frame]) << "frame " << frame;
    }
    EXPECT_TRUE(texture.SelectFrame(0)); // the current frame: nothing to do
    // Valid frames are 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(texture.SelectFrame(3));
    EXPECT_FALSE(texture.SelectFrame(-1));

    // Another picture replaces the animation.
    ASSERT_TRUE(LoadBytes(texture, Fixture("picture24.bmp")));
    EXPECT_FALSE(texture.IsAnimated());
    EXPECT_FALSE(texture.SelectFrame(1));
}

// Widgets sharing an animation select its frames one after the other while the draws of the
// frame wait in the canvas: each draw must still show the frame selected for it.
TEST(Texture, DrawsOfEveryFrameWaitingForOnePresentShowTheirFrames)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("animated.gif")));
    CanvasTarget target;
    for (int frame : {0, 1, 2}) {
        ASSERT_TRUE(texture.SelectFrame(frame)) << frame;
        // The frames lie side by side: frame 1 covers x 8 to 15 and is read at 11, frame 2 covers
        // 16 to 23 and is read at 19. If a waiting draw used the texture's current pixels, all
        // three would come out in the blue of frame 2.
        texture.Draw(&target, 8 * frame, 0, {0, 0, 8, 6});
    }
    target.Present(0);
    EXPECT_EQ(target.At(3, 3), 0xF800);
    EXPECT_EQ(target.At(11, 3), 0x07E0);
    EXPECT_EQ(target.At(19, 3), 0x001F);
}

// Every frame of an animation stays decoded; one too large for that is shown still.
TEST(Texture, AnimatedGifTooLargeToKeepEveryFrameLoadsAsAPicture)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("huge_animated.gif")));
    EXPECT_FALSE(texture.IsAnimated());
    // The still picture keeps the full width of the file.
    EXPECT_EQ(texture.GetWidth(), 4100);
    CanvasTarget target;
    texture.Draw(&target, 0, 0, {0, 0, 8, 6});
    target.Present(0);
    EXPECT_EQ(target.At(3, 3), 0xF800);
}

TEST(Texture, SingleFrameGifLoadsAsAPicture)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("single.gif")));
    EXPECT_FALSE(texture.IsAnimated());
    EXPECT_EQ(texture.GetWidth(), 8);
    EXPECT_EQ(texture.GetHeight(), 6);
    CanvasTarget target;
    texture.Draw(&target, 0, 0, {0, 0, 8, 6});
    target.Present(0);
    // The last pixel of the 8 by 6 picture, so the whole of it was decoded.
    EXPECT_EQ(target.At(7, 5), 0xF800);
}

TEST(Texture, FailedLoadsLeaveItEmpty)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("picture24.bmp")));
    std::string cut = Fixture("picture24.bmp").substr(0, 60);
    // A failed load also drops the picture held before: the width goes from 20 to 0.
    EXPECT_FALSE(LoadBytes(texture, cut));
    EXPECT_EQ(texture.GetWidth(), 0);
    EXPECT_FALSE(LoadBytes(texture, "not a picture at all"));
    EXPECT_FALSE(texture.LoadFromMemory(nullptr, 0));
    EXPECT_FALSE(texture.LoadFromFile("no_such_picture.bmp"));
    EXPECT_FALSE(texture.LoadFromPlainBitmap(nullptr));
    CanvasTarget target;
    // Drawing an empty texture is allowed and leaves just the background.
    texture.Draw(&target, 0, 0, {0, 0, 8, 8});
    target.Present(0x4321);
    EXPECT_EQ(target.At(0, 0), 0x4321);
}

TEST(Texture, LoadsPicturesFromFiles)
{
    RasterTest::WriteFile("texture_picture.bmp", Fixture("picture24.bmp"));
    Texture texture;
    ASSERT_TRUE(texture.LoadFromFile("texture_picture.bmp"));
    EXPECT_EQ(texture.GetWidth(), 20);
}

TEST(Texture, EmptyRectangleOrZeroAlphaChangesNothing)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("picture24.bmp")));
    CanvasTarget target;
    // The first draw has a source width of 0, the second a full rectangle with alpha 0. The draw
    // with alpha 255 further down proves that the same picture does show when neither applies.
    texture.Draw(&target, 0, 0, {0, 0, 0, 2});
    texture.DrawAlpha(&target, 0, 0, {0, 0, 4, 2}, 0);
    target.Present(0x1234);
    EXPECT_EQ(target.At(0, 0), 0x1234);
    texture.DrawAlpha(&target, 0, 0, {0, 0, 4, 2}, 255);
    target.Present(0x1234);
    EXPECT_EQ(target.At(0, 0), 0xF800);
}

TEST(Texture, GdiBitmapsWithATransparentColourOrAMask)
{
    const uint32_t white = 0xFFFFFF, red = 0xFF0000, black = 0;
    HBITMAP colour = MakeBitmap(3, {white, red, white});
    HBITMAP mask = MakeBitmap(3, {white, black, white});
    // Six pixels at width 2 make a bitmap of 2 by 3, while the colour bitmap is 3 by 1.
    HBITMAP wrongMask = MakeBitmap(2, {white, white, white, white, white, white});
    ASSERT_TRUE(colour && mask && wrongMask);
    CanvasTarget target;

    Texture texture;
    ASSERT_TRUE(texture.LoadFromBitmap(colour, RGB(255, 255, 255)));
    texture.Draw(&target, 0, 0, {0, 0, 3, 1});
    target.Present(0x001F);
    EXPECT_EQ(target.At(0, 0), 0x001F); // white is invisible
    EXPECT_EQ(target.At(1, 0), 0xF800);

    // Loading again into the same texture replaces the transparent colour too: white is visible
    // now, and the mask alone decides what is left out.
    ASSERT_TRUE(texture.LoadFromBitmaps(colour, mask));
    texture.Draw(&target, 0, 0, {0, 0, 3, 1});
    target.Present(0x001F);
    EXPECT_EQ(target.At(0, 0), 0xFFFF);
    EXPECT_EQ(target.At(1, 0), 0x001F); // black in the mask

    EXPECT_FALSE(texture.LoadFromBitmaps(colour, wrongMask)); // the sizes differ
    ASSERT_TRUE(texture.LoadFromPlainBitmap(colour));
    EXPECT_EQ(texture.GetWidth(), 3);

    // The loads do not take the bitmaps over, so the test deletes them itself.
    DeleteObject(colour);
    DeleteObject(mask);
    DeleteObject(wrongMask);
}

TEST(Texture, IsFreshUntilDrawnInTwoFrames)
{
    Texture texture;
    ASSERT_TRUE(LoadBytes(texture, Fixture("picture24.bmp")));
    CanvasTarget target;
    target.time = 1;
    EXPECT_TRUE(texture.IsFresh());
    texture.Draw(&target, 0, 0, {0, 0, 4, 2});
    EXPECT_TRUE(texture.IsFresh());
    texture.Draw(&target, 0, 0, {0, 0, 4, 2}); // the same frame
    EXPECT_TRUE(texture.IsFresh());
    // A new time makes this draw belong to a second frame, which ends the fresh state. The two
    // draws at time 1 counted as one frame.
    target.time = 1.05f;
    texture.Draw(&target, 0, 0, {0, 0, 4, 2});
    EXPECT_FALSE(texture.IsFresh());
    texture.ResetDrawMarker();
    // The time is still 1.05, but after the reset this draw counts as the first one again.
    texture.Draw(&target, 0, 0, {0, 0, 4, 2});
    EXPECT_TRUE(texture.IsFresh());
    target.Present(0);
}

} // namespace
