/*
 * Draws three buttons that differ in place and in their "focus" property, and finds the focus by
 * searching the composed canvas for its colour. The fixture lays out the script and draws one
 * frame; each test then changes the focus through the button, runs another frame and measures the
 * area that the colour covers.
 */
#include <gtest/gtest.h>

#include "render_engine/widgets/button.h"
#include "render_engine/widgets/focus_frame.h"
#include "tests/render_engine/widgets/canvas_layer_fixture.h"

using namespace RenderEngine;

namespace {

// The colours must differ from each other, because Extent takes in every pixel of the colour it is
// given.
constexpr Pixel kBlack = 0x0000, kFace = 0x001F, kYellow = 0xFFE0, kMark = 0x07E0;

// Three 16 x 16 buttons, one for each way a skin shows the focus.
const char kScript[] = R"({
    "Sprite": { "sprMark": { "Texture": "mark" } },
    "Animation": { "aniPush": { "Sprites": "face%d", "SpritesRange": "0,3" } },
    "Widget": {
        "Main": { "Sprite": "black", "TileMode": 3, "Widgets": ["Plain", "Solid", "Marked"] },
        "Plain": { "Type": "Button", "ID": 1, "Animation": "aniPush", "Left": 10, "Top": 10 },
        "Solid": { "Type": "Button", "ID": 2, "Animation": "aniPush", "Left": 40, "Top": 10,
                   "focus": "255, 255, 0" },
        "Marked": { "Type": "Button", "ID": 3, "Animation": "aniPush", "Left": 70, "Top": 10,
                    "focus": "sprMark" }
    }
})";

class ButtonFocusTest : public TestSupport::CanvasLayerTest {
protected:
    void SetUp() override
    {
        // All four faces share one colour, so a change of button state cannot be mistaken for the
        // focus.
        Build(kScript, sizeof kScript - 1,
              {{"black", {16, 16, kBlack}},
               {"mark", {4, 4, kMark}},
               {"face0", {16, 16, kFace}},
               {"face1", {16, 16, kFace}},
               {"face2", {16, 16, kFace}},
               {"face3", {16, 16, kFace}}},
              128, 40);
        // The cursor stays at (120, 35), clear of the buttons, which end at x = 85 and y = 25.
        Frame(120, 35, false);
    }
    // The cast is unchecked: id must belong to a Button in the script.
    Button* ButtonOf(int id) { return static_cast<Button*>(layer->FindChild(id)); }
};

TEST_F(ButtonFocusTest, AnUnfocusedButtonShowsOnlyItsFace)
{
    EXPECT_EQ(Extent(kDefaultFocusColour).width, 0);
    EXPECT_EQ(Extent(kYellow).width, 0);
    EXPECT_EQ(Extent(kMark).width, 0);
}

TEST_F(ButtonFocusTest, EachSkinFormDrawsItsFocusOverTheFocusedButtonOnly)
{
    const struct {
        const char* name;
        int id;
        Pixel colour;
        rectangle extent;
        // This tells the two frames apart: dots leave the face visible at x + 1, while a solid
        // line covers it.
        Pixel secondPixel; // the pixel right of the top-left corner
    } cases[] = {
        {"default dotted frame", 1, kDefaultFocusColour, {10, 10, 16, 16}, kFace},
        {"solid frame in the skin's colour", 2, kYellow, {40, 10, 16, 16}, kYellow},
        {"the skin's sprite at the corner", 3, kMark, {70, 10, 4, 4}, kMark},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOf(c.id)->SetFocused(true);
        Frame(120, 35, false);
        rectangle extent = Extent(c.colour);
        EXPECT_EQ(extent.x, c.extent.x);
        EXPECT_EQ(extent.y, c.extent.y);
        EXPECT_EQ(extent.width, c.extent.width);
        EXPECT_EQ(extent.height, c.extent.height);
        EXPECT_EQ(At(c.extent.x, c.extent.y), c.colour);
        EXPECT_EQ(At(c.extent.x + 1, c.extent.y), c.secondPixel);
        // For the sprite this is (78, 18), outside its 4 x 4 pixels; for the frames it is well
        // inside the border.
        EXPECT_EQ(At(c.extent.x + 8, c.extent.y + 8), kFace) << "the face shows inside";

        // Taking the focus away also leaves the canvas clean for the next case.
        ButtonOf(c.id)->SetFocused(false);
        Frame(120, 35, false);
        EXPECT_EQ(Extent(c.colour).width, 0) << "the focus goes with a redraw";
    }
}

} // namespace
