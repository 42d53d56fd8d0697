// WAlphaBitmap::LoadTga: true-colour TGA images (24 or 32 bits, raw or run-length) into
// premultiplied 565 pixels with 0-32 alpha.
#include <algorithm>

#include "render_engine/raster/w_alpha_bitmap.h"

namespace RenderEngine {

namespace {

// The TGA header is 18 bytes long, and an optional ID field and then the pixel data follow it.
constexpr size_t kHeaderSize = 18;
constexpr uint8_t kRawTrueColour = 2;
constexpr uint8_t kRunLengthTrueColour = 10;
constexpr uint8_t kTopDown = 0x20;

// What ReadForm learns from the header; the fields can be relied on after it has returned kOk,
// since an early refusal leaves some of them unset.
struct TgaForm {
    int32_t width, height;
    int bytesPerPixel;
    bool runLength;
    bool topDown;
    size_t pixelOffset;
};

Result ReadForm(const uint8_t* image, size_t size, TgaForm& form)
{
    // The length must be tested before anything else, because the fields read below reach up to
    // byte 17.
    if (!image || size < kHeaderSize)
        return kBadForm;
    uint8_t type = image[2], bits = image[16], descriptor = image[17];
    // A 32-bit image must name one of the two true-colour types and have the top two descriptor
    // bits clear.
    if (bits == 32 && (type == kRawTrueColour || type == kRunLengthTrueColour) && descriptor < 64)
        form.runLength = type == kRunLengthTrueColour;
    else if (bits == 24)
        form.runLength = type != kRawTrueColour;
    else
        return kBadForm;
    form.bytesPerPixel = bits / 8;
    // Sizes are stored low byte first: the bytes 0x40 0x01 give 64 + 256 = 320.
    form.width = image[12] | (image[13] << 8);
    form.height = image[14] | (image[15] << 8);
    form.topDown = (descriptor & kTopDown) != 0;
    // Byte 0 is the length of the ID field, which has to be skipped to reach the pixels.
    form.pixelOffset = kHeaderSize + image[0];
    return form.width > 0 && form.height > 0 ? kOk : kBadForm;
}

// Hands out the image's pixels in file order, expanding run-length packets.
class PixelReader {
public:
    PixelReader(const uint8_t* data, size_t size, int bytesPerPixel, bool runLength)
        : data_(data), size_(size), bytes_(size_t(bytesPerPixel)), runLength_(runLength)
    {
    }

    // Null when the data ends early.
    const uint8_t* Next()
    {
        if (!runLength_)
            return Take();
        // A packet byte holds a repeat flag in bit 7 and the pixel count less one below it: 0x83
        // is one pixel shown four times, 0x03 is four pixels stored one after another.
        if (left_ == 0) {
            if (position_ >= size_)
                return nullptr;
            uint8_t packet = data_[position_++];
            repeat_ = (packet & 0x80) != 0;
            left_ = (packet & 0x7F) + 1;
            // A repeated pixel is consumed once, here; the calls that use up the packet return the
            // same pointer without moving position_.
            if (repeat_ && !(current_ = Take()))
                return nullptr;
        }
        --left_;
        return repeat_ ? current_ : Take();
    }

private:
    const uint8_t* Take()
    {
        // Testing position_ against size_ first keeps the unsigned subtraction from wrapping
        // round.
        if (position_ > size_ || size_ - position_ < bytes_)
            return nullptr;
        // The result points into the caller's image rather than to a copy, so it stays valid as
        // long as that image does.
        const uint8_t* pixel = data_ + position_;
        position_ += bytes_;
        return pixel;
    }

    const uint8_t* data_;
    size_t size_, bytes_, position_ = 0;
    bool runLength_;
    bool repeat_ = false;
    int left_ = 0;
    const uint8_t* current_ = nullptr;
};

// 32-bit pixels: the background the picture was composed on is taken out of the colour, which is
// then premultiplied by the pixel's alpha.
Pixel Premultiplied(const uint8_t* bgra, const uint8_t* background)
{
    int a = bgra[3];
    uint8_t channel[3];
    for (int i = 0; i < 3; ++i) {
        // With alpha 128, background 200 and stored value 180, the background's share is (128 *
        // 200) >> 8 = 100, which leaves 80.
        int value = bgra[i] - (((256 - a) * background[i]) >> 8);
        // A premultiplied channel cannot exceed its alpha, so rounding errors and odd input are
        // clamped to 0..a.
        channel[i] = uint8_t(std::max(0, std::min(a, value)));
    }
    return RgbTo565(channel[2], channel[1], channel[0]);
}

} // namespace

Result WAlphaBitmap::LoadTga(const uint8_t* image, size_t size)
{
    TgaForm form;
    Result result = ReadForm(image, size, form);
    if (result != kOk)
        return result;
    // Without this test the size handed to the reader could wrap to a huge number.
    if (form.pixelOffset >= size)
        return kBadForm;
    PixelReader reader(image + form.pixelOffset, size - form.pixelOffset, form.bytesPerPixel,
                       form.runLength);
    // Reading through a temporary copy peeks at the first pixel and leaves reader at the start. It
    // happens before Create, so an image without even one pixel is refused while the old picture
    // is still intact.
    const uint8_t* first = PixelReader(reader).Next();
    if (!first)
        return kBadForm;
    if ((result = Create(form.width, form.height)) != kOk)
        return result;

    static const uint8_t kBlack[3] = {0, 0, 0};
    // A fully transparent first pixel supplies the background colour; otherwise black is used,
    // which takes nothing away from the colour.
    const uint8_t* background = form.bytesPerPixel == 4 && first[3] == 0 ? first : kBlack;
    for (int32_t row = 0; row < form.height; ++row) {
        // Bottom-up files store the last row first: at height 10, file row 0 goes to y = 9.
        int32_t y = form.topDown ? row : form.height - 1 - row;
        Pixel* pixels = RowPixels(y);
        uint8_t* alpha = RowAlpha(y);
        for (int32_t x = 0; x < form.width; ++x) {
            const uint8_t* p = reader.Next();
            if (!p) {
                // Data that ends early drops the whole picture, so a caller doesn't get a
                // half-decoded one.
                Release();
                return kBadForm;
            }
            if (form.bytesPerPixel == 3) {
                // The first pixel's colour is the transparent one.
                bool hole = p[0] == first[0] && p[1] == first[1] && p[2] == first[2];
                pixels[x] = hole ? 0 : RgbTo565(p[2], p[1], p[0]);
                alpha[x] = hole ? 0 : kOpaque;
            } else if (p[3] == 0) {
                pixels[x] = 0;
                alpha[x] = 0;
            } else {
                pixels[x] = p[3] == 255 ? RgbTo565(p[2], p[1], p[0]) : Premultiplied(p, background);
                // Rounding up keeps faint pixels visible: alpha 1 becomes 1, 128 becomes 16 and
                // 254 becomes 32, so the result stays within kOpaque.
                alpha[x] = p[3] == 255 ? kOpaque : uint8_t((p[3] + 7) >> 3);
            }
        }
    }
    return kOk;
}

} // namespace RenderEngine
