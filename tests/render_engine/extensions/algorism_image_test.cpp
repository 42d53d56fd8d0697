/*
 * Checks a widget that shows a number as a row of pictures: an optional sign, the digits and an
 * optional postfix over a background. The fixture builds the widget from a skin script and gives
 * each part a picture of one solid colour, so a run of a colour on the canvas tells which part was
 * drawn, where and how wide. Layout tests set the number up through its setters, call Frame and
 * read the canvas back; the order test calls Draw directly and reads the recorded texture calls.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "render_engine/core/animation.h"
#include "render_engine/extensions/algorism_image.h"
#include "render_engine/widgets/skin_factory.h"
#include "tests/render_engine/widgets/canvas_layer_fixture.h"

using namespace RenderEngine;
using TestSupport::TestPicture;
using TestSupport::TestTexture;

namespace {

// These colours must differ from each other and from the ten digit colours, because the colour is
// what identifies a part on the canvas.
constexpr Pixel kBlack = 0x0000, kWhite = 0xFFFF, kMinus = 0x07E0, kPlus = 0x001F,
                kPercent = 0xFFE0;

// Digit k is 10 by 12 pixels of colour 0x0800 * (k + 1).
Pixel DigitColour(int digit)
{
    // Digit 0 gives 0x0800 and digit 9 gives 0x5000, so no digit is black like the layer behind
    // the widget.
    return static_cast<Pixel>(0x0800 * (digit + 1));
}

// "Keyed" gives a value for each part of the number, two of them as expressions. In "Garbled" the
// values cannot be read or name pictures that do not exist, so what the widget had before must
// remain.
const char kScript[] = R"({
    "Animation": { "digits": { "Sprites": "d%d", "SpritesRange": "0,9" } },
    "Widget": {
        "Main": { "Sprite": "black", "TileMode": 3, "Widgets": ["Number"] },
        "Number": { "Type": "AlgorismImage", "Sprite": "white", "Left": 10, "Top": 10,
                    "NumeralSprite": "digits" },
        "Keyed": { "Type": "AlgorismImage", "Sprite": "white", "NumeralSprite": "digits",
                   "HAlign": "1 + 1", "VAlign": "Height / 5", "Numeral": -5, "NumeralSum": 0,
                   "NumeralSpace": 3, "NumeralOffset": "2, 1", "PlusSprite": "plus",
                   "MinusSprite": "minus", "PostfixSprite": "pct" },
        "Garbled": { "Type": "AlgorismImage", "NumeralSprite": "nothing", "HAlign": "left",
                     "Numeral": "many", "NumeralSum": "", "NumeralOffset": "4",
                     "PlusSprite": "nothing" }
    }
})";

class NumeralTest : public TestSupport::CanvasLayerTest {
protected:
    void SetUp() override
    {
        std::map<std::string, TestPicture> pictures = {{"black", {16, 16, kBlack}},
                                                       {"white", {100, 20, kWhite}},
                                                       {"minus", {8, 4, kMinus}},
                                                       {"plus", {8, 8, kPlus}},
                                                       {"pct", {6, 12, kPercent}}};
        // The names d0 to d9 are those the script's "d%d" with the range 0 to 9 asks for.
        for (int digit = 0; digit < 10; ++digit)
            pictures["d" + std::to_string(digit)] = {10, 12, DigitColour(digit)};
        // The size leaves out the zero that ends the literal.
        Build(kScript, sizeof kScript - 1, pictures, 160, 48);
        // The cast checks nothing; it holds because the script gives "Number" the type
        // AlgorismImage.
        number = static_cast<AlgorismImage*>(Child("Number"));
        ASSERT_TRUE(number);
        for (int digit = 0; digit < 10; ++digit)
            names[DigitColour(digit)] = std::to_string(digit);
        names[kMinus] = "-";
        names[kPlus] = "+";
        names[kPercent] = "%";
    }
    Sprite* Picture(const char* name) { return manager.GetSprite(name); }
    std::vector<std::string> DrawOrder(ITarget* on)
    {
        // The list of calls is shared by all test textures, so calls from earlier frames have to
        // go first.
        TestTexture::Calls().clear();
        number->Draw(on);
        std::vector<std::string> order;
        for (const TestSupport::DrawCall& call : TestTexture::Calls())
            order.push_back(call.picture);
        return order;
    }

    AlgorismImage* number = nullptr;
    // Lets Runs print a part as its digit or symbol.
    std::map<Pixel, std::string> names;
};

TEST_F(NumeralTest, KeysSetEveryPartAndUnparsableValuesChangeNothing)
{
    std::unique_ptr<Widget> keyedWidget(CreateWidget(&manager, "Keyed", nullptr));
    auto* keyed = dynamic_cast<AlgorismImage*>(keyedWidget.get());
    ASSERT_TRUE(keyed);
    EXPECT_TRUE(keyed->IsStatic());
    EXPECT_EQ(keyed->GetRect().width, 100) << "the image's keys are read as well";
    EXPECT_EQ(keyed->GetDigitAnimation(), manager.GetAnimation("digits"));
    // "1 + 1" is worked out to 2, the value of kAlignRight.
    EXPECT_EQ(keyed->GetHAlign(), kAlignRight);
    // With the picture's height of 20 the expression would give 4, but the height is still 0 when
    // the key is read.
    EXPECT_EQ(keyed->GetVAlign(), 0) << "read before the picture gives the height";
    EXPECT_EQ(keyed->GetNumeral(), -5);
    EXPECT_EQ(keyed->GetDigitCount(), 0);
    EXPECT_EQ(keyed->GetDigitSpacing(), 3);
    EXPECT_EQ(keyed->GetNumberOffset().x, 2);
    EXPECT_EQ(keyed->GetNumberOffset().y, 1);
    EXPECT_EQ(keyed->GetPlusSprite(), Picture("plus"));
    EXPECT_EQ(keyed->GetMinusSprite(), Picture("minus"));
    EXPECT_EQ(keyed->GetPostfixSprite(), Picture("pct"));

    std::unique_ptr<Widget> garbledWidget(CreateWidget(&manager, "Garbled", nullptr));
    auto* garbled = dynamic_cast<AlgorismImage*>(garbledWidget.get());
    ASSERT_TRUE(garbled);
    EXPECT_EQ(garbled->GetDigitAnimation(), nullptr);
    EXPECT_EQ(garbled->GetHAlign(), 0);
    EXPECT_EQ(garbled->GetNumeral(), 0);
    // An empty "NumeralSum" leaves the default of two digits, whereas the 0 given to "Keyed" is
    // taken as a value.
    EXPECT_EQ(garbled->GetDigitCount(), 2);
    // An offset needs two numbers; "4" alone is not taken for x.
    EXPECT_EQ(garbled->GetNumberOffset().x, 0);
    EXPECT_EQ(garbled->GetPlusSprite(), nullptr);
}

TEST_F(NumeralTest, DigitsSignAndPostfixLieSideBySideFromTheAlignedOrigin)
{
    struct Case {
        // A count above 0 pads with zeros or cuts to the last digits, 0 shows as many digits as
        // the number has, and a negative count shows nothing, not even sign and postfix.
        int numeral, count, spacing;
        const char *plus, *minus, *postfix;
        // 3 is neither kAlignCentre nor kAlignRight, and the number then starts at the left.
        int hAlign;
        point offset;
        // Each entry is name@x+width. With spacing 1 the digits of 007 start at 10, 10 + 10 + 1 =
        // 21 and 32. Neighbours of one colour without a gap join: 42 in 12 digits starts with ten
        // zeros, hence 0@10+100.
        const char* runs; // along the number's top row; the widget lies at x = 10
    };
    // The spacing also separates sign and postfix. For -42 centred with "pct" the width is 8 + 2 +
    // 10 + 2 + 10 + 2 + 6 = 40, which leaves (100 - 40) / 2 = 30 on the left and starts the sign
    // at x = 40. A sign without its picture takes no room. INT_MIN is there because its magnitude,
    // 2147483648, does not fit in an int. The 12-digit number is 120 wide and runs on past the
    // widget's 100.
    const Case cases[] = {
        {7, 3, 1, nullptr, nullptr, nullptr, 0, {0, 0}, "0@10+10 0@21+10 7@32+10"},
        {12345, 3, 1, nullptr, nullptr, nullptr, 0, {0, 0}, "3@10+10 4@21+10 5@32+10"},
        {12345,
         0,
         1,
         nullptr,
         nullptr,
         nullptr,
         0,
         {0, 0},
         "1@10+10 2@21+10 3@32+10 4@43+10 5@54+10"},
        {0, 0, 1, nullptr, nullptr, nullptr, 0, {0, 0}, "0@10+10"},
        {42, 12, 0, nullptr, nullptr, nullptr, 0, {0, 0}, "0@10+100 4@110+10 2@120+10"},
        {INT_MIN,
         0,
         0,
         nullptr,
         nullptr,
         nullptr,
         0,
         {0, 0},
         "2@10+10 1@20+10 4@30+10 7@40+10 4@50+10 8@60+10 3@70+10 6@80+10 4@90+10 8@100+10"},
        {-42, 0, 2, "plus", "minus", nullptr, 0, {0, 0}, "-@10+8 4@20+10 2@32+10"},
        {-42, 0, 2, nullptr, "minus", "pct", 0, {0, 0}, "-@10+8 4@20+10 2@32+10 %@44+6"},
        {42, 0, 2, "plus", "minus", nullptr, 0, {0, 0}, "+@10+8 4@20+10 2@32+10"},
        {-42, 0, 2, "plus", nullptr, nullptr, 0, {0, 0}, "4@10+10 2@22+10"},
        {42, -1, 2, "plus", "minus", "pct", 0, {0, 0}, ""},
        {42, 0, 0, nullptr, nullptr, nullptr, kAlignCentre, {0, 0}, "4@50+10 2@60+10"},
        {42, 0, 0, nullptr, nullptr, nullptr, kAlignRight, {0, 0}, "4@90+10 2@100+10"},
        {-42, 0, 2, nullptr, "minus", "pct", kAlignCentre, {0, 0}, "-@40+8 4@50+10 2@62+10 %@74+6"},
        {42, 0, 0, nullptr, nullptr, nullptr, 3, {3, 0}, "4@13+10 2@23+10"},
    };
    for (const Case& c : cases) {
        number->SetNumeral(c.numeral);
        number->SetDigitCount(c.count);
        number->SetDigitSpacing(c.spacing);
        number->SetSignSprites(c.plus ? Picture(c.plus) : nullptr,
                               c.minus ? Picture(c.minus) : nullptr);
        number->SetPostfixSprite(c.postfix ? Picture(c.postfix) : nullptr);
        number->SetAlignment(c.hAlign, 0);
        number->SetNumberOffset(c.offset);
        Frame(150, 40, false);
        EXPECT_EQ(Runs(11, names), c.runs) << c.numeral << " in " << c.count << " digits";
        // The digits cover rows 10 to 21 and the background rows 10 to 29, so row 28 is below the
        // number but still in the widget.
        EXPECT_EQ(At(10, 28), kWhite) << "the background lies behind the number";
    }
}

TEST_F(NumeralTest, VerticalAlignmentPlacesTheTallestPartAndTheOthersShareItsTop)
{
    struct Case {
        int vAlign, offsetY, top;
    };
    number->SetNumeral(-3);
    number->SetDigitCount(1);
    number->SetSignSprites(nullptr, Picture("minus"));
    // The digit is the tallest part with 12 of the widget's 20 rows. The middle leaves (20 - 12) /
    // 2 = 4 above it, so top 14; the bottom leaves 8, so top 18, or 13 with the offset of -5. Both
    // flags together act like none.
    for (Case c : {Case{0, 0, 10}, Case{kAlignMiddle, 0, 14}, Case{kAlignBottom, 0, 18},
                   Case{kAlignMiddle | kAlignBottom, 0, 10}, Case{kAlignBottom, -5, 13}}) {
        number->SetAlignment(0, c.vAlign);
        number->SetNumberOffset({0, c.offsetY});
        Frame(150, 40, false);
        const rectangle digit = Extent(DigitColour(3)), minus = Extent(kMinus);
        EXPECT_EQ(digit.y, c.top) << c.vAlign;
        EXPECT_EQ(digit.height, 12) << c.vAlign;
        // The minus is just 4 high, yet it is not centred or lowered on its own.
        EXPECT_EQ(minus.y, c.top) << c.vAlign;
    }
}

TEST_F(NumeralTest, PartsAreSubmittedInReverseOnAFrontToBackTarget)
{
    number->SetNumeral(-42);
    number->SetDigitCount(0);
    number->SetSignSprites(nullptr, Picture("minus"));
    number->SetPostfixSprite(Picture("pct"));
    TestSupport::TestTarget backToFront;
    EXPECT_EQ(DrawOrder(&backToFront),
              (std::vector<std::string>{"white", "minus", "d4", "d2", "pct"}));
    // On the fixture's target what is submitted first lies on top, so the background has to come
    // last.
    EXPECT_EQ(DrawOrder(&target), (std::vector<std::string>{"pct", "d2", "d4", "minus", "white"}));

    number->SetVisible(false);
    EXPECT_TRUE(DrawOrder(&backToFront).empty());
    number->SetVisible(true);
    // Sign and postfix pictures are still set here, but they are not drawn without digits.
    number->SetDigitAnimation(nullptr);
    EXPECT_EQ(DrawOrder(&backToFront), std::vector<std::string>{"white"})
        << "without digit pictures only the background";
}

TEST_F(NumeralTest, AChangedSignOrPostfixPictureRedrawsTheNumber)
{
    number->SetPostfixSprite(Picture("pct"));
    Frame(150, 40, false);
    Frame(150, 40, false);
    // Cleared by hand, so that the flag read next can come from OnUpdate alone.
    number->SetDirty(false);
    number->OnUpdate(&target, NoPosition, NoPosition, 0.05f);
    EXPECT_FALSE(number->IsDirty());
    // Changes the sprite itself, without a call to the widget. The widget has to notice at its
    // next update that a picture it uses is different.
    Picture("pct")->SetHotspot({1, 1});
    number->OnUpdate(&target, NoPosition, NoPosition, 0.05f);
    EXPECT_TRUE(number->IsDirty());
}

} // namespace
