/*
 * Runs LayoutRichText on a device with fixed letter widths, so that every expected position can be
 * worked out by hand without a real font. The layout selects styles and colours on the device,
 * measures words and draws them; the device stamps each drawn word with the style and colour
 * current at that moment. The tests then compare the recorded words, their rectangles and the
 * returned layout. Devices keep their state between calls, so separate cases use a new one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_engine/widgets/rich_text.h"

using namespace RenderEngine;

namespace {

// Every byte is 6 pixels wide (8 in bold), a line 10 high; words are recorded, not drawn.
class RecordingDevice : public RichTextDevice {
public:
    // The text is a copy, so a recorded word stays readable after the string given to the layout
    // is gone.
    struct Word {
        std::string text;
        RichRect rect;
        int style;
        uint32_t colour;
        int format;
    };

    int BaseLineHeight() override { return 10; }
    void SelectStyle(int selected) override
    {
        style = selected;
        // Counts every call, even one that selects the style already in use, so needless font
        // changes show up.
        ++selections;
    }
    int MeasureWidth(const char*, int length) override
    {
        // Depends on the style selected last: "ab" is 12 pixels wide, or 16 in bold.
        return length * ((style & kRichBold) ? 8 : 6);
    }
    void DrawWord(const char* text, int length, const RichRect& rect, int format) override
    {
        words.push_back({std::string(text, length), rect, style, colour, format});
    }
    uint32_t GetTextColour() override { return colour; }
    void SetTextColour(uint32_t value) override { colour = value; }

    // Joins the words with bars in drawing order, so "a|b" shows two separate draws where "ab"
    // would be one.
    std::string Texts() const
    {
        std::string all;
        for (const Word& word : words)
            all += (all.empty() ? "" : "|") + word.text;
        return all;
    }
    std::vector<int> Lefts() const
    {
        std::vector<int> lefts;
        for (const Word& word : words)
            lefts.push_back(word.rect.left);
        return lefts;
    }

    int style = 0;
    int selections = 0;
    // An unusual start value, so that a restored colour cannot be mistaken for black or for one
    // set by a tag.
    uint32_t colour = 0x123456;
    std::vector<Word> words;
};

// Lays the text out from the corner (0, 0). The length of -1 means that the text runs to its
// terminating null.
RichLayout Lay(RecordingDevice& device, const char* text, int format = 0, int width = 200,
               int lineSpace = 0)
{
    return LayoutRichText(device, {0, 0, width}, text, -1, format, lineSpace);
}

struct SpacingCase {
    const char* text;
    const char* words;
    std::vector<int> lefts;
};

TEST(RichTextTest, TagsSeparateWordsOnlyWhereTheTextHasWhiteSpace)
{
    // The left edges follow from the widths. In "a <i>b</i> c" the first word ends at 6, a space
    // puts b at 12, and b's end at 18 plus a space puts c at 24. White space on both sides of a
    // tag still counts once. An unknown opening tag is a word, so "<x>" takes 18 pixels, while its
    // closing form vanishes.
    const SpacingCase cases[] = {
        {"a<i>b</i>c", "a|b|c", {0, 6, 12}},
        {"a <i>b</i> c", "a|b|c", {0, 12, 24}},
        {"a <i> b </i> c", "a|b|c", {0, 12, 24}},
        {"a <b>b</b>", "a|b", {0, 14}},        // the space of the bold font
        {"  one   two  ", "one|two", {6, 30}}, // every run of white space is one space
        {"<x>tag</x> a", "<x>|tag|a", {0, 18, 42}},
        {"1 < 2 <>", "1|<|2|<|>", {0, 12, 24, 36, 42}},
        {"<b x>y", "<b|x>y", {0, 18}},
        {"<STRONG>loud</Strong>", "loud", {0}},
    };
    for (const SpacingCase& c : cases) {
        RecordingDevice device;
        Lay(device, c.text);
        EXPECT_EQ(device.Texts(), c.words) << c.text;
        EXPECT_EQ(device.Lefts(), c.lefts) << c.text;
    }
}

TEST(RichTextTest, StyleTagsSwitchTheirBitsAndFontsChangeOnlyBetweenStyles)
{
    RecordingDevice device;
    // The nine words form seven runs of equal style: a, b, "c d", e, f, g and "h i". That is the
    // number of selections expected below.
    Lay(device, "<b>a <i>b</i></b> c d<u>e</u> <sub>f</sub><sup>g</sup><em>h</em><img>i");
    std::vector<int> styles;
    for (const auto& word : device.words)
        styles.push_back(word.style);
    EXPECT_EQ(device.Texts(), "a|b|c|d|e|f|g|h|i");
    EXPECT_EQ(styles,
              (std::vector<int>{kRichBold, kRichBold | kRichItalic, 0, 0, kRichUnderline,
                                kRichSubscript, kRichSuperscript, kRichItalic, kRichItalic}))
        << "\"img\" starts with the italic tag's name";
    ASSERT_EQ(device.words.size(), 9u);
    EXPECT_EQ(device.words[5].format & (kRichSingleLine | kRichBottom),
              kRichSingleLine | kRichBottom)
        << "subscript sits on the line's bottom";
    EXPECT_EQ(device.words[6].format & kRichBottom, 0) << "superscript stays at the top";
    EXPECT_EQ(device.selections, 7) << "c and d share a font, and so do h and i";
}

TEST(RichTextTest, AnUnderlinedWordAlsoUnderlinesTheSpaceBeforeIt)
{
    RecordingDevice device;
    Lay(device, "a <u>b c</u>");
    // The gap is recorded as a word of its own after the word it precedes. Here a ends at 6, the
    // underlined space covers 6 to 12 and b starts at 12, so index 2 is the space before b and
    // index 4 the one before c.
    EXPECT_EQ(device.Texts(), "a|b| |c| ");
    EXPECT_EQ(device.words[2].rect.left, 6);
    EXPECT_EQ(device.words[2].rect.right, 12);
    EXPECT_EQ(device.words[4].rect.left, 18);
    EXPECT_EQ(device.words[4].rect.right, 24);
}

TEST(RichTextTest, FontColoursAreSavedAndRestored)
{
    RecordingDevice device;
    Lay(device, "a <font color=#FF0000>r <font color='00ff00'>g</font> r2</font> a2 "
                "<font color=\"0000Fz\">b</font>");
    ASSERT_EQ(device.words.size(), 6u) << device.Texts();
    // Tags give red first, but the device's value holds red in the lowest byte, so FF0000 becomes
    // 0x0000FF. The invalid digit in "0000Fz" counts as 0, which makes the blue byte F0.
    const uint32_t colours[] = {0x123456, 0x0000FF, 0x00FF00, 0x0000FF, 0x123456, 0xF00000};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(device.words[i].colour, colours[i]) << device.words[i].text;
    EXPECT_EQ(device.colour, 0x123456u);
}

TEST(RichTextTest, ColoursBeyondEightLevelsAreNotSaved)
{
    std::string text;
    // Level n sets its digit in the high half of the blue byte: level 7 is "000070", recorded as
    // 0x700000, and level 10 uses the digit A.
    for (int level = 1; level <= 10; ++level)
        text += "<font color=0000" + std::string(1, "0123456789A"[level]) + "0>";
    text += "deep";
    for (int level = 10; level >= 1; --level)
        text += "</font>x";
    RecordingDevice device;
    Lay(device, text.c_str());
    ASSERT_EQ(device.words.size(), 11u);
    EXPECT_EQ(device.words[0].colour, 0xA00000u);
    // The first closing tag restores the colour of level 7, the eighth saved one.
    EXPECT_EQ(device.words[1].colour, 0x700000u);
    // Each closing tag goes back one saved colour. Word 1 has level 7, word 7 has level 1, and
    // word 8 has the colour from before the first tag.
    EXPECT_EQ(device.words[8].colour, 0x123456u);
    EXPECT_EQ(device.words[10].colour, 0x123456u) << "an empty stack gives the first saved colour";
}

TEST(RichTextTest, BreaksAndParagraphsMoveDown)
{
    struct Case {
        const char* text;
        int format;
        std::vector<int> tops;
    } cases[] = {
        {"<p>first", 0, {0}},
        {"line<p>next", 0, {0, 15}},
        {"line<pre>next", 0, {0, 15}},
        {"a<br>b<br/>c", 0, {0, 10, 20}},
        {"a<br>b<p>c", kRichSingleLine, {0, 0, 0}},
        {"a</p>b", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        RecordingDevice device;
        Lay(device, c.text, c.format);
        std::vector<int> tops;
        for (const auto& word : device.words)
            tops.push_back(word.rect.top);
        EXPECT_EQ(tops, c.tops) << c.text;
    }
    RecordingDevice device;
    // The extra line space of 4 is added to the height of 10, so the second line starts at 14.
    const RichLayout layout = Lay(device, "a <br> b", 0, 200, 4);
    EXPECT_EQ(device.Lefts(), (std::vector<int>{0, 0})) << "no space after a block tag";
    EXPECT_EQ(layout.lineHeight, 14);
    EXPECT_EQ(layout.lastLineTop, 14);
}

TEST(RichTextTest, AWordTooWideForTheLineBreaksOrWidens)
{
    RecordingDevice device;
    // "ab" is 12 pixels, "abcdefghij" 60: wider than the 50-pixel box.
    RichLayout layout = Lay(device, "ab abcdefghij", kRichWordBreak, 50);
    EXPECT_EQ(device.words[1].rect.left, 0);
    EXPECT_EQ(device.words[1].rect.top, 10);
    EXPECT_EQ(device.words[1].rect.right, 60) << "the box widens to the long word";
    EXPECT_EQ(layout.maxX, 60);
    EXPECT_EQ(layout.lastLineTop, 10);

    RecordingDevice single;
    layout = Lay(single, "ab abcdefghij", 0, 50);
    EXPECT_EQ(single.words[1].rect.left, 18) << "without word break the line runs on";
    EXPECT_EQ(layout.maxX, 78);
    EXPECT_EQ(layout.lastLineTop, 0);

    RecordingDevice joined;
    // The words are 36 and 32 pixels wide, 68 together, so the line is too long, but there is no
    // white space between them to break at.
    Lay(joined, "abcdef<b>abcd</b>", kRichWordBreak, 50);
    EXPECT_EQ(joined.words[1].rect.top, 0) << "only white space is a place to break";
}

TEST(RichTextTest, MeasuringDrawsNothing)
{
    RecordingDevice device;
    const RichLayout layout = Lay(device, "one two<br>three", kRichCalculate | kRichCentre);
    EXPECT_TRUE(device.words.empty());
    // The first line is the wider one: 18 for "one", 6 for the space and 18 for "two", against 30
    // for "three".
    EXPECT_EQ(layout.maxX, 42);
    EXPECT_EQ(layout.lastLineTop, 10);
}

TEST(RichTextTest, ANegativeTopRunsUpward)
{
    RecordingDevice device;
    LayoutRichText(device, {5, -20, 100}, "a<br>b", -1, 0, 0);
    ASSERT_EQ(device.words.size(), 2u);
    // From a negative top each line is placed 10 further down in value: the first starts at -20,
    // the second at -30. The bottom of a word is then smaller than its top.
    EXPECT_EQ(device.words[1].rect.top, -30);
    EXPECT_EQ(device.words[1].rect.bottom, -40);
    EXPECT_EQ(device.words[1].rect.left, 5);
}

} // namespace
