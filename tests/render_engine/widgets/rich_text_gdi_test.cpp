// Rich text and rich labels drawn with the real GDI, checked on the pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "render_engine/widgets/bitmap_hdc.h"
#include "render_engine/widgets/label.h"
#include "render_engine/widgets/rich_text.h"

using namespace RenderEngine;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// Where pixels of one kind lie in a rendering.
struct Ink {
    // An empty Ink has its left edge far beyond its right one, so the first Add sets all four
    // edges: Add(5, 3) gives left = right = 5 and top = bottom = 3. The edges are inclusive. Check
    // count before comparing edges, as they mean nothing while it is 0.
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y)
    {
        ++count;
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
};

// A white surface with a sharp (not smoothed) font selected, so that glyph pixels have exactly
// the text colour.
class Surface {
public:
    Surface(int width, int height, const char* face = "Tahoma", int fontHeight = 16)
    {
        surface_.Create(width, height, kWhite);
        // A positive height asks GDI for the height of the character cell, not of the letters
        // alone.
        font_ = CreateFontA(fontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                            DEFAULT_PITCH | FF_SWISS, face);
        SelectObject(surface_.GetDC(), font_);
        SetTextColor(surface_.GetDC(), kBlack);
    }
    ~Surface()
    {
        // GDI does not delete a font that is still selected into a context, so a stock font takes
        // its place first. The context is still valid here, since surface_ is destroyed after this
        // body.
        SelectObject(surface_.GetDC(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font_);
    }
    HDC dc() const { return surface_.GetDC(); }

    // Only computes the extent and leaves the surface untouched. The box starts at (0, 0), so the
    // returned right and bottom are the text's width and height. Right can end up below the given
    // width or, for a long word, above it.
    RECT Measure(const char* text, int format = 0, int width = 400)
    {
        RECT box = {0, 0, width, 0};
        DrawRichText(dc(), &box, text, -1, format | DT_CALCRECT, 0);
        return box;
    }
    // Draws over what is already there without clearing it, so a test that looks at two texts
    // separately needs two surfaces.
    void Draw(const char* text, int format = 0, int lineSpace = 0)
    {
        RECT box = {0, 0, surface_.GetWidth(), surface_.GetHeight()};
        DrawRichText(dc(), &box, text, -1, format, lineSpace);
    }
    // Pixels of exactly colour inside (left, top) to (right, bottom), exclusive.
    Ink Find(COLORREF colour, int left = 0, int top = 0, int right = -1, int bottom = -1)
    {
        // A negative edge stands for the surface's own, which a default argument cannot name.
        right = right < 0 ? surface_.GetWidth() : right;
        bottom = bottom < 0 ? surface_.GetHeight() : bottom;
        Ink ink;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // Only exact matches count, which works because the font is not smoothed.
                if (GetPixel(dc(), x, y) == colour)
                    ink.Add(x, y);
            }
        }
        return ink;
    }
    // Everything that is not the white background.
    Ink Text()
    {
        Ink ink;
        for (int y = 0; y < surface_.GetHeight(); ++y) {
            for (int x = 0; x < surface_.GetWidth(); ++x) {
                if (GetPixel(dc(), x, y) != kWhite)
                    ink.Add(x, y);
            }
        }
        return ink;
    }

private:
    BitmapHDC surface_;
    HFONT font_;
};

// Measures the string as plain text in the selected font, with tags counted as letters. This gives
// the tests an expected value that does not pass through the rich text layout.
int TextWidth(HDC dc, const char* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    return size.cx;
}

TEST(RichTextGdi, WordsAreSpacedOnlyWhereTheTextHasWhiteSpace)
{
    Surface surface(300, 40);
    // Taken from the same font, so that the gaps can be checked without assuming a pixel width.
    const int space = TextWidth(surface.dc(), " ");
    const int joined = surface.Measure("ab<u>cd</u>ef").right;
    const int spaced = surface.Measure("ab <u>cd</u> ef").right;
    ASSERT_GT(space, 0);
    EXPECT_EQ(joined, TextWidth(surface.dc(), "abcdef")) << "no gap between the words";
    EXPECT_EQ(spaced - joined, 2 * space);
    EXPECT_GT(surface.Measure("ab<b>cd</b>ef").right, joined) << "the bold word is wider";

    // An unknown tag is text; its closing form is not.
    EXPECT_EQ(surface.Measure("<x>ab</x>").right, TextWidth(surface.dc(), "<x>ab"));
    surface.Draw("<x>");
    EXPECT_GT(surface.Text().count, 10) << "the unknown tag is drawn";
}

TEST(RichTextGdi, FontColoursAreStackedAndRestored)
{
    Surface surface(400, 30);
    // Replaces the black set by the constructor, so that the colour returning after the last
    // closing tag can be told from a default.
    SetTextColor(surface.dc(), RGB(0, 0, 255));
    // The two tags cover both spellings, with a hash and no quotes and with quotes and no hash.
    // Hex C0 is 192, the green searched for below.
    surface.Draw("BBBB <font color=#FF0000>RRRR <font color='00C000'>GGGG</font> RRRR</font> BBBB");
    const Ink blue = surface.Find(RGB(0, 0, 255)), red = surface.Find(RGB(255, 0, 0));
    const Ink green = surface.Find(RGB(0, 192, 0));
    ASSERT_GT(blue.count, 20);
    ASSERT_GT(red.count, 20);
    ASSERT_GT(green.count, 10);
    EXPECT_LT(blue.left, red.left);
    EXPECT_LT(red.left, green.left);
    EXPECT_GT(red.right, green.right) << "the outer colour returns after the inner one";
    EXPECT_GT(blue.right, red.right) << "and the text colour after the outer one";
    EXPECT_EQ(GetTextColor(surface.dc()), RGB(0, 0, 255)) << "the context keeps its colour";
}

TEST(RichTextGdi, ParagraphsAndBreaksMoveDownByLineHeights)
{
    Surface surface(200, 120);
    SIZE line = {0, 0};
    // Only the height is used: it is what the expectations below count as one line. A paragraph
    // moves down by one and a half of these, rounded down. With a height of 17, the second line
    // starts at 17 * 3 / 2 = 25 and the box ends at 42.
    GetTextExtentPoint32A(surface.dc(), "\xC5\x79", 2, &line);
    EXPECT_EQ(surface.Measure("<p>one").bottom, line.cy) << "a leading paragraph stays put";
    EXPECT_EQ(surface.Measure("one<p>two").bottom, line.cy * 3 / 2 + line.cy);
    EXPECT_EQ(surface.Measure("one<br>two").bottom, 2 * line.cy);
    EXPECT_EQ(surface.Measure("one<pre>two").bottom, line.cy * 3 / 2 + line.cy);

    surface.Draw("ooo<p>ooo");
    // The first line fills the rows above line.cy and the second starts half a line below it, so
    // this split separates them. Both hold the same letters, so their tops differ by exactly the
    // paragraph's step.
    const Ink first = surface.Find(kBlack, 0, 0, 200, line.cy);
    const Ink second = surface.Find(kBlack, 0, line.cy, 200, 120);
    ASSERT_GT(first.count, 0);
    ASSERT_GT(second.count, 0);
    EXPECT_EQ(second.top - first.top, line.cy * 3 / 2);
}

TEST(RichTextGdi, AWordWiderThanTheBoxWidensItOnANewLine)
{
    Surface surface(200, 60);
    const char* longWord = "WWWWWWWWWW";
    const int longWidth = TextWidth(surface.dc(), longWord);
    // Ten pixels too narrow for the long word even on a line of its own. Breaking after "ab" is
    // therefore not enough, and the box has to widen as well.
    const int boxWidth = longWidth - 10;
    const std::string text = std::string("ab ") + longWord;
    const RECT box = surface.Measure(text.c_str(), DT_WORDBREAK, boxWidth);
    EXPECT_EQ(box.right, longWidth);
    SIZE line = {0, 0};
    GetTextExtentPoint32A(surface.dc(), "\xC5\x79", 2, &line);
    EXPECT_EQ(box.bottom, 2 * line.cy);
}

TEST(RichTextGdi, AChineseCaptionIsDrawnWithACjkFont)
{
    Surface surface(120, 40, "WenQuanYi Micro Hei", 24);
    const char* install = "安装";
    WORD glyphs[2] = {0, 0};
    // The count is in bytes, two for each character, so the literal must be compiled in a
    // double-byte encoding; UTF-8 would take three for each.
    ASSERT_EQ(GetGlyphIndicesA(surface.dc(), install, 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 2u)
        << "two double-byte characters";
    // The flag passed above makes GDI store 0xFFFF for a character the font lacks.
    EXPECT_NE(glyphs[0], 0xFFFF);
    EXPECT_NE(glyphs[1], 0xFFFF);
    EXPECT_NE(glyphs[0], glyphs[1]);

    // Each character is drawn on its own; missing glyphs would give two equal boxes.
    surface.Draw("安");
    const Ink first = surface.Text();
    Surface other(120, 40, "WenQuanYi Micro Hei", 24);
    other.Draw("装");
    const Ink second = other.Text();
    EXPECT_GT(first.count, 40);
    EXPECT_GT(second.count, 40);
    EXPECT_NE(first.count, second.count);
    // The edges are inclusive, so a difference of 14 means at least 15 columns.
    EXPECT_GE(first.right - first.left, 14) << "a full-width glyph";
}

// Labels in rich mode, rendered to their texture.
class RichLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           "Tahoma");
        // The fixture keeps ownership of the font and deletes it in TearDown.
        label.SetFont(font);
        label.SetTextMode(kTextRich);
    }
    void TearDown() override { DeleteObject(font); }
    HFONT font = nullptr;
    Label label;
};

TEST_F(RichLabel, AutoSizeTakesTheRichExtent)
{
    // Format and box are set before the caption, so that 30 pixels is the width the text is
    // wrapped to. "a" fits and the bold word does not.
    label.SetFormat(DT_WORDBREAK);
    label.SetRect({0, 0, 30, 10});
    label.SetCaption("a <b>WWWWWWWW</b>");
    // A context of its own supplies the line height of the label's font. The old font is selected
    // back before the context goes, so that TearDown can delete the fixture's font.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE line = {0, 0};
    GetTextExtentPoint32A(dc, "\xC5\x79", 2, &line);
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_GT(label.GetRect().width, 30) << "the long word widens the box";
    // The label is one row higher than its two lines of text.
    EXPECT_EQ(label.GetRect().height, 2 * line.cy + 1) << "it went to a second line";
    ASSERT_NE(label.GetTextTexture(), nullptr);
    EXPECT_EQ(label.GetTextTexture()->GetWidth(), label.GetRect().width);
}

} // namespace
