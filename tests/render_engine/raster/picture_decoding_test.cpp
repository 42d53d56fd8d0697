#include <gtest/gtest.h>

#include <string>

#include "render_engine/raster/w_alpha_bitmap.h"
#include "tests/render_engine/raster/raster_test_files.h"

using namespace RenderEngine;
using RasterTest::ReadFile;

namespace {

const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

std::string Fixture(const char* name)
{
    std::string bytes = ReadFile(std::string("pictures/") + name);
    EXPECT_FALSE(bytes.empty()) << "missing fixture " << name;
    return bytes;
}

// The chosen top-left pixels of the fixture picture: red, lime, blue, magenta / white, black,
// #C86432, #080408.
const Pixel kChosen[2][4] = {{0xF800, 0x07E0, 0x001F, 0xF81F}, {0xFFFF, 0x0000, 0xCB26, 0x0821}};

void ExpectChosenPixels(const WBitmap& bitmap, int rows, int columns)
{
    ASSERT_EQ(bitmap.GetWidth(), 20);
    ASSERT_EQ(bitmap.GetHeight(), 3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            EXPECT_EQ(bitmap.RowPixels(y)[x], kChosen[y][x]) << "pixel " << x << "," << y;
}

TEST(PictureDecoding, BmpOf24And8BitsGivesThe565Pixels)
{
    WBitmap true24, palette8;
    ASSERT_EQ(true24.LoadBmp(Bytes(Fixture("picture24.bmp")), Fixture("picture24.bmp").size()),
              kOk);
    ExpectChosenPixels(true24, 2, 4);
    std::string image8 = Fixture("picture8.bmp");
    ASSERT_EQ(image8[28], 8);
    ASSERT_EQ(palette8.LoadBmp(Bytes(image8), image8.size()), kOk);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(palette8.RowPixels(y)[x], true24.RowPixels(y)[x]) << x << "," << y;
}

TEST(PictureDecoding, Bmp16BitPixelsAreTakenAsTheyAre)
{
    std::string image = Fixture("picture16.bmp");
    WBitmap bitmap;
    ASSERT_EQ(bitmap.LoadBmp(Bytes(image), image.size()), kOk);
    // The encoder rounds where a shift truncates, so only full and empty fields are compared.
    ExpectChosenPixels(bitmap, 1, 4);
    EXPECT_EQ(bitmap.RowPixels(1)[0], 0xFFFF);
    EXPECT_EQ(bitmap.RowPixels(1)[1], 0x0000);
}

TEST(PictureDecoding, BmpIntoABitmapWithDataFillsThePartThatFits)
{
    std::string image = Fixture("picture24.bmp");
    WBitmap bitmap;
    ASSERT_EQ(bitmap.Create(2, 5), kOk);
    ASSERT_EQ(bitmap.LoadBmp(Bytes(image), image.size()), kOk);
    EXPECT_EQ(bitmap.GetWidth(), 2);
    EXPECT_EQ(bitmap.RowPixels(1)[1], 0x0000);
    EXPECT_EQ(bitmap.RowPixels(0)[1], 0x07E0);
}

TEST(PictureDecoding, DamagedBmpIsRefused)
{
    std::string image = Fixture("picture24.bmp");
    std::string depth32 = image;
    depth32[28] = 32;
    std::string runLength = Fixture("picture8rle.bmp");
    std::string cut = image.substr(0, image.size() - 1);
    std::string noSignature = "XM" + image.substr(2);
    std::string hugeWidth = image;
    hugeWidth[21] = '\x7F';
    struct Case {
        const char* what;
        const std::string& bytes;
        Result expected;
    } cases[] = {{"32 bits", depth32, kBadForm},
                 {"run-length 8 bits", runLength, kBadForm},
                 {"pixels cut short", cut, kNotBmp},
                 {"no BM", noSignature, kNotBmp},
                 {"width beyond the data", hugeWidth, kNotBmp},
                 {"header only", image.substr(0, 20), kNotBmp}};
    for (const Case& c : cases) {
        WBitmap bitmap;
        EXPECT_EQ(bitmap.LoadBmp(Bytes(c.bytes), c.bytes.size()), c.expected) << c.what;
        EXPECT_FALSE(bitmap.IsValid()) << c.what;
    }
}

// A header alone (54 bytes) whose rows would be 4 GiB wide at 16 bits: the row size must not
// wrap to 0 and let an existing bitmap be filled from past the data.
TEST(PictureDecoding, RowsWiderThan32BitsAreRefused)
{
    std::string header = Fixture("picture16.bmp").substr(0, 54);
    for (int i = 0; i < 4; ++i) {
        header[18 + i] = "\xFF\xFF\xFF\x7F"[i]; // width 0x7FFFFFFF
        header[22 + i] = "\x01\x00\x00\x00"[i]; // height 1
        header[10 + i] = "\x36\x00\x00\x00"[i]; // pixels right after the header
    }
    header[30] = 0; // uncompressed, so that no masks need follow
    WBitmap bitmap;
    ASSERT_EQ(bitmap.Create(64, 1), kOk);
    EXPECT_EQ(bitmap.LoadBmp(Bytes(header), header.size()), kNotBmp);
}

TEST(PictureDecoding, Tga24KeysOutTheColourOfTheFirstPixel)
{
    for (const char* name : {"picture24.tga", "picture24rle.tga"}) {
        SCOPED_TRACE(name);
        std::string image = Fixture(name);
        WAlphaBitmap bitmap;
        ASSERT_EQ(bitmap.LoadTga(Bytes(image), image.size()), kOk);
        ASSERT_EQ(bitmap.GetWidth(), 20);
        // The first pixel, red, is the transparent colour: pixel 0, alpha 0.
        EXPECT_EQ(bitmap.RowPixels(0)[0], 0);
        EXPECT_EQ(bitmap.RowAlpha(0)[0], 0);
        for (int y = 0; y < 2; ++y) {
            for (int x = y == 0 ? 1 : 0; x < 4; ++x) {
                EXPECT_EQ(bitmap.RowPixels(y)[x], kChosen[y][x]) << x << "," << y;
                EXPECT_EQ(bitmap.RowAlpha(y)[x], kOpaque) << x << "," << y;
            }
        }
    }
}

TEST(PictureDecoding, Tga32PremultipliesAndScalesAlpha)
{
    std::string image = Fixture("soft32rle.tga");
    WAlphaBitmap bitmap;
    ASSERT_EQ(bitmap.LoadTga(Bytes(image), image.size()), kOk);
    ASSERT_EQ(bitmap.GetWidth(), 4);
    const Pixel pixels[] = {0, 0x8000, 0x001F, 0}; // red 255 at alpha 128 stores red 128
    const uint8_t alpha[] = {0, 16, 32, 0};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(bitmap.RowPixels(0)[x], pixels[x]) << x;
        EXPECT_EQ(bitmap.RowAlpha(0)[x], alpha[x]) << x;
    }
}

// A TGA image built here: header, then pixels; bottom-up unless descriptor bit 5 is set.
std::string Tga(uint8_t type, uint8_t bits, uint8_t descriptor, uint16_t width, uint16_t height,
                const std::string& pixels)
{
    std::string header(18, '\0');
    header[2] = char(type);
    header[12] = char(width & 0xFF);
    header[13] = char(width >> 8);
    header[14] = char(height & 0xFF);
    header[15] = char(height >> 8);
    header[16] = char(bits);
    header[17] = char(descriptor);
    return header + pixels;
}

TEST(PictureDecoding, TgaRowsRunBottomUpUnlessFlaggedAndBackgroundIsTakenOut)
{
    // 1 x 2, 32 bits: the first pixel (the bottom row) is transparent grey, which becomes the
    // background; the top pixel is grey 200 at alpha 64 composed on it.
    std::string bgra = std::string("\x80\x80\x80\x00", 4) + std::string("\xC8\xC8\xC8\x40", 4);
    WAlphaBitmap bitmap;
    std::string image = Tga(2, 32, 8, 1, 2, bgra);
    ASSERT_EQ(bitmap.LoadTga(Bytes(image), image.size()), kOk);
    // ch' = min(64, 200 - (192 * 128 >> 8)) = 64 -> red 8, green 16, blue 8; alpha (64+7)>>3 = 8.
    EXPECT_EQ(bitmap.RowPixels(0)[0], 0x4208);
    EXPECT_EQ(bitmap.RowAlpha(0)[0], 8);
    EXPECT_EQ(bitmap.RowAlpha(1)[0], 0);

    image = Tga(2, 32, 8 | 0x20, 1, 2, bgra); // the same pixels, top row first
    ASSERT_EQ(bitmap.LoadTga(Bytes(image), image.size()), kOk);
    EXPECT_EQ(bitmap.RowAlpha(0)[0], 0);
    EXPECT_EQ(bitmap.RowPixels(1)[0], 0x4208);
}

TEST(PictureDecoding, UnsupportedOrDamagedTgaIsRefused)
{
    std::string pixel = std::string("\x01\x02\x03\xFF", 4);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"16 bits", Tga(2, 16, 0, 1, 1, pixel)},
        {"32-bit colour map form", Tga(1, 32, 0, 1, 1, pixel)},
        {"interleaved 32 bits", Tga(2, 32, 64, 1, 1, pixel)},
        {"pixels cut short", Tga(2, 32, 0, 2, 1, pixel)},
        {"run past the data", Tga(10, 32, 0, 4, 1, "\x83" + pixel.substr(0, 2))},
        {"literal packet cut short", Tga(10, 24, 0, 3, 1, "\x02" + pixel)},
        {"no pixels", Tga(2, 24, 0, 1, 1, "")},
        {"zero width", Tga(2, 24, 0, 0, 1, pixel)},
        {"header only", std::string(10, '\0')},
    };
    for (const Case& c : cases) {
        WAlphaBitmap bitmap;
        EXPECT_EQ(bitmap.LoadTga(Bytes(c.bytes), c.bytes.size()), kBadForm) << c.what;
        EXPECT_FALSE(bitmap.IsValid()) << c.what;
    }
}

} // namespace
