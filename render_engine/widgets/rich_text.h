// A small rich-text renderer: words laid out in lines, with a few HTML-like tags for bold,
// italic, underline, subscript, superscript, font colour, line breaks and paragraphs. The layout
// is portable and talks to the drawing surface through RichTextDevice; DrawRichText binds it to a
// GDI device context. Labels and list boxes draw their rich captions with it.
#pragma once

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#endif

namespace RenderEngine {

// Style bits of a word; a device keeps one font for each combination it meets.
enum RichStyle {
    kRichBold = 0x1,
    kRichItalic = 0x2,
    kRichUnderline = 0x4,
    kRichSuperscript = 0x8,
    kRichSubscript = 0x10,
    kRichStyleCount = 0x20,
};

// Text drawing flags the renderer reads or passes on (values of the system's text drawing).
enum RichFormat : int {
    kRichCentre = 0x1,
    kRichRight = 0x2,
    kRichBottom = 0x8,
    kRichWordBreak = 0x10,
    kRichSingleLine = 0x20,
    kRichTabStop = 0x80,
    kRichCalculate = 0x400,
    kRichNoPrefix = 0x800,
};

struct RichRect {
    int left, top, right, bottom;
};

// The surface the layout measures and draws words on.
class RichTextDevice {
public:
    virtual ~RichTextDevice() = default;
    // Height of a line of the base font.
    virtual int BaseLineHeight() = 0;
    // Makes the font for the style bits current.
    virtual void SelectStyle(int style) = 0;
    virtual int MeasureWidth(const char* text, int length) = 0;
    virtual void DrawWord(const char* text, int length, const RichRect& rect, int format) = 0;
    virtual uint32_t GetTextColour() = 0;
    virtual void SetTextColour(uint32_t colour) = 0;
};

// Where the text starts and how wide its box is.
struct RichBox {
    int left, top, width;
};

struct RichLayout {
    int lastLineTop; // y of the last line, relative to the box's top
    int maxX;        // the widest line's right end, relative to the box's left
    int lineHeight;  // the base font's line height plus the line space
};

// Lays out (and, unless format has kRichCalculate, draws) length bytes of text.
RichLayout LayoutRichText(RichTextDevice& device, const RichBox& box, const char* text, int length,
                          int format, int lineSpace);

#ifdef _WIN32
// Draws text with the device context's current font as the base font, into rect (or, without
// one, from the current position to the right edge of the screen). A negative length runs to the
// terminating zero. With DT_CALCRECT nothing is drawn and rect's right and bottom receive the
// extent. Returns the top of the last line; 0 without a context or text.
int DrawRichText(HDC dc, RECT* rect, const char* text, int length, int format, int lineSpace);
#endif

} // namespace RenderEngine
