// Rich captions of labels and list boxes: the layout on a device that measures every byte and
// records the words instead of drawing them. The first four bytes choose the format flags, the
// box's width and the line space; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "render_engine/widgets/rich_text.h"

using namespace RenderEngine;

namespace {

// 6 pixels a byte (8 in bold), lines 10 high. Every word measured or drawn must lie in the text
// handed over, but for the single space that fills the gaps.
class MeasuringDevice : public RichTextDevice {
public:
    MeasuringDevice(const char* text, int length) : text_(text), length_(length) {}

    int BaseLineHeight() override { return 10; }
    void SelectStyle(int style) override
    {
        if (style < 0 || style >= kRichStyleCount)
            std::abort();
        style_ = style;
    }
    int MeasureWidth(const char* text, int length) override
    {
        CheckInside(text, length);
        return length * ((style_ & kRichBold) ? 8 : 6);
    }
    void DrawWord(const char* text, int length, const RichRect&, int) override
    {
        CheckInside(text, length);
    }
    uint32_t GetTextColour() override { return colour_; }
    void SetTextColour(uint32_t colour) override { colour_ = colour; }

private:
    void CheckInside(const char* text, int length) const
    {
        if (length == 1 && *text == ' ')
            return;
        if (length < 0 || text < text_ || text + length > text_ + length_)
            std::abort();
    }

    const char* text_;
    int length_;
    int style_ = 0;
    uint32_t colour_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 1 << 16)
        return 0;
    const int formatBits[] = {kRichCentre,     kRichRight,   kRichBottom,    kRichWordBreak,
                              kRichSingleLine, kRichTabStop, kRichCalculate, kRichNoPrefix};
    int format = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (data[0] & (1 << bit))
            format |= formatBits[bit];
    const int width = data[1] * 4;
    const int lineSpace = int(data[2] % 16) - 4;
    const char* text = reinterpret_cast<const char*>(data + 4);
    const int length = int(size - 4);
    MeasuringDevice device(text, length);
    LayoutRichText(device, {5, 7, width}, text, length, format, lineSpace);
    return 0;
}
