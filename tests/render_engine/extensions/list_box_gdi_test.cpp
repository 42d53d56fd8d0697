// A list box whose rows are rendered with the real GDI, checked on the composed pixels.
#include <gtest/gtest.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/extensions/list_box.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::TestCanvasTarget;
using TestSupport::TestTexture;

namespace {

constexpr Pixel kBlue = 0x001F, kYellow = 0xFFE0, kRed = 0xF800, kGreen = 0x07E0;

// List covers x 10 to 79 and y 10 to 109. The bar pictures are 10 pixels wide, which leaves x 10
// to 69 for the text and x 70 to 79 for the scroll bar.
const char kScript[] = R"({
    "Font": { "fntList": { "FontName": "Tahoma", "Height": 16 } },
    "Animation": {
        "aniUp": { "Sprites": "bar%d", "SpritesRange": "0,3" },
        "aniThumb": { "Sprites": "bar%d", "SpritesRange": "0,2" }
    },
    "Widget": {
        "Main": { "Sprite": "blue", "TileMode": 3, "Widgets": ["List"] },
        "List": { "Type": "ListBox", "ID": 3, "Rect": "10, 10, 70, 100", "LineSpacing": 4,
                  "TextFont": "fntList", "TextColor": "255,255,0", "TransColor": "0,0,0",
                  "ScrollUpAnimation": "aniUp", "ScrollDownAnimation": "aniUp",
                  "ScrollThumbAnimation": "aniThumb" }
    }
})";

class ListBoxGdiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestTexture::Pictures() = {{"blue", {16, 16, kBlue}},
                                   {"bar0", {10, 10, kGreen}},
                                   {"bar1", {10, 10, kGreen}},
                                   {"bar2", {10, 10, kGreen}},
                                   {"bar3", {10, 10, kGreen}}};
        manager.SetTextureConstructor(TestTexture::Make);
        RegisterBuiltinTypes(manager);
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
        rectangle view = {0, 0, 128, 128};
        target.Create(nullptr, &manager, false, &view);
        auto* layer = new WidgetLayer;
        layer->SetName("Main");
        target.PushLayer(layer);
        list = static_cast<ListBox*>(layer->FindChild(3));
        ASSERT_NE(list, nullptr);
        // Red occurs in this item alone, so red pixels show where item 0 is drawn; the other rows
        // are plain yellow.
        list->AddItem("<font color=#FF0000>WWW</font> WW");
        for (int i = 1; i < 10; ++i)
            list->AddItem("WWW <b>WW</b>");
        Frame(0, 0, false);
    }
    // Sets the mouse and button before Update, which passes them on to the widgets, and then
    // composes the canvas that Count and the pixel checks read.
    void Frame(int x, int y, bool left)
    {
        target.MoveTo(x, y);
        target.left = left;
        target.Update(0.05f);
        target.PresentBlocks([](void*, const WCanvasBlock&, int32_t, int32_t) { return true; },
                             nullptr);
    }
    // Pixels of exactly colour in the text area's rows top to bottom (view coordinates).
    int Count(Pixel colour, int top, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            // Stops at x 69, so the green of the scroll bar column is not scanned. Smoothed glyph
            // edges may have blended colours and are not counted, which is why the tests ask for a
            // minimum of pixels instead of an exact number.
            for (int x = 10; x < 70; ++x)
                count += target.GetCanvas()->RowPixels(y)[x] == colour;
        }
        return count;
    }

    ResourceManager manager;
    TestCanvasTarget target;
    ListBox* list = nullptr;
};

TEST_F(ListBoxGdiTest, RowsAreDrawnInTheirColoursOverTheBackground)
{
    const int lines = list->GetVisibleLines();
    ASSERT_GT(lines, 2);
    const int row = list->GetLineHeights()[0];
    EXPECT_GT(row, 14);
    EXPECT_EQ(row, list->GetLineHeights()[1]) << "one line per item plus the spacing";
    // The first row starts 2 pixels below the box's top at y 10.
    const int first = 10 + 2;
    EXPECT_GT(Count(kRed, first, first + row), 10) << "the font tag of the first row";
    EXPECT_GT(Count(kYellow, first, first + row), 10);
    EXPECT_EQ(Count(kRed, first + row, 110), 0);
    EXPECT_GT(Count(kYellow, first + row, first + 2 * row), 10);
    EXPECT_GT(Count(kBlue, 10, 110), 60 * 100 / 2) << "the background shows around the text";
    // The row that does not fit in full is drawn up to the box's bottom.
    const int cut = first + lines * row - row;
    // The last counted row starts lines - 1 rows below the first. With rows of 20 and five lines
    // that would be 12 + 100 - 20 = 92, above the box's bottom at 110.
    ASSERT_LT(cut, 110);
    EXPECT_GT(Count(kYellow, cut, 110), 0);
    EXPECT_EQ(target.GetCanvas()->RowPixels(12)[75], kGreen) << "the up button";
    EXPECT_EQ(target.GetCanvas()->RowPixels(105)[75], kGreen) << "the down button";
}

TEST_F(ListBoxGdiTest, TheDownButtonScrollsTheRows)
{
    // A click takes two frames, the press and then the release over the button at x 70 to 79, y
    // 100 to 109.
    Frame(75, 105, true);
    Frame(75, 105, false);
    EXPECT_EQ(list->GetTopIndex(), 1);
    Frame(0, 0, false);
    EXPECT_EQ(Count(kRed, 10, 110), 0) << "the first item scrolled out";
    // Item 1 has moved up into the first row's place.
    EXPECT_GT(Count(kYellow, 12, 12 + list->GetLineHeights()[0]), 10);
}

// Rows reach down to the bottom of the box after each change of its height, and none show below.
TEST_F(ListBoxGdiTest, ARectangleOfAnotherSizeGetsRowsOfItsSize)
{
    // One height above the original 100, one below it, and an empty box.
    for (int height : {115, 50, 0}) {
        list->SetRect({10, 10, 70, height});
        Frame(0, 0, false);
        const int bottom = 10 + height;
        if (height > 0)
            EXPECT_GT(Count(kYellow, bottom - 10, bottom), 0) << "height " << height;
        else
            EXPECT_EQ(list->GetVisibleLines(), 0);
        // At height 50 this scans y 60 to 124, where rows drawn for the taller box before must
        // have gone.
        EXPECT_EQ(Count(kYellow, bottom, 125), 0) << "height " << height;
    }
}

} // namespace
