/*
 * Loads labels from a JSON script into a layer on a test canvas, then checks their state and, on
 * Windows, the composed pixels. The fixture sets up pictures, texture constructor and widget types
 * before loading the script, names the layer and pushes it, and only then looks up the labels. A
 * pixel check needs one Present first, because that runs the frame whose canvas is read. Sizes and
 * text modes can be read without it.
 */
#include <gtest/gtest.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/label.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::TestCanvasTarget;
using TestSupport::TestTexture;

namespace {

// The layer is tiled with blue so that black or white pixels on the canvas can only come from a
// label.
constexpr Pixel kBlack = 0x0000, kBlue = 0x001F, kWhite = 0xFFFF;

// Up and Flat share caption, position and font apart from the "Roation" key, so their sizes can be
// compared. Flat is invisible, which keeps it from drawing over Up at the same place.
const char kScript[] = R"({
    "Font": { "fntUp": { "FontName": "Tahoma", "Height": 16, "Roation": 90 },
              "fntFlat": { "FontName": "Tahoma", "Height": 16 } },
    "Widget": {
        "Main": { "Sprite": "blue", "TileMode": 3, "Widgets": ["Prompt", "Rich", "Up", "Flat", "RichPrompt"] },
        "Prompt": { "Type": "Label", "Left": 4, "Top": 4, "Color": "0,0,0",
                    "TransColor": "255,255,255", "SimpleString": true, "Font": "fntFlat",
                    "Caption": "Install", "TextOffset": "1, 2" },
        "RichPrompt": { "Type": "Label", "Left": 4, "Top": 24, "Color": "0,0,0",
                        "TransColor": "255,255,255", "HTMLString": true, "Font": "fntFlat",
                        "Caption": "<b>Go</b> <i>on</i>" },
        "Rich": { "Type": "Label", "Left": 4, "Top": 46, "HTMLString": true, "Color": "red",
                  "Caption": "a" },
        "Up": { "Type": "Label", "Left": 60, "Top": 4, "SimpleString": true, "Font": "fntUp",
                "Caption": "Install" },
        "Flat": { "Type": "Label", "Left": 60, "Top": 4, "SimpleString": true, "Font": "fntFlat",
                  "Visible": false, "Caption": "Install" }
    }
})";

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestTexture::Pictures() = {{"blue", {16, 16, kBlue}}};
        manager.SetTextureConstructor(TestTexture::Make);
        RegisterBuiltinTypes(manager);
        // The size leaves out the literal's terminating null.
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
        rectangle view = {0, 0, 128, 64};
        target.Create(nullptr, &manager, false, &view);
        layer = new WidgetLayer;
        layer->SetName("Main");
        target.PushLayer(layer);
        prompt = Find("Prompt");
        rich = Find("Rich");
        ASSERT_TRUE(prompt && rich);
    }
    // Looks only at the layer's direct children and returns null for an unknown name. The cast is
    // unchecked, so the name must belong to a Label.
    Label* Find(const char* name)
    {
        for (Widget* child = layer->GetFirstChild(); child; child = child->GetNext()) {
            if (child->GetName() == name)
                return static_cast<Label*>(child);
        }
        return nullptr;
    }
    // Runs one update, then presents with a callback that accepts every block and copies nothing.
    void Present()
    {
        target.Update(0.05f);
        target.PresentBlocks([](void*, const WCanvasBlock&, int32_t, int32_t) { return true; },
                             nullptr);
    }
    // Defined further down under _WIN32, next to the only test that calls it.
    void ExpectBlackTextWithoutWhite(const rectangle& box);
    // There is no range check: x and y must lie on the canvas.
    Pixel At(int x, int y) { return target.GetCanvas()->RowPixels(y)[x]; }

    ResourceManager manager;
    TestCanvasTarget target;
    WidgetLayer* layer = nullptr;
    Label *prompt = nullptr, *rich = nullptr;
};

TEST_F(LabelTest, ReadsItsKeysAndRendersOnlyOnChange)
{
    EXPECT_EQ(prompt->GetTextMode(), kTextSimple);
    EXPECT_EQ(rich->GetTextMode(), kTextRich) << "the key matches in any case";
    EXPECT_TRUE(prompt->IsStatic());
    EXPECT_TRUE(prompt->IsAutoSize());
    Present();
    // The frame has rendered the caption, so a later dirty flag can only come from the SetCaption
    // calls below.
    EXPECT_FALSE(prompt->IsDirty());
    prompt->SetCaption("Install");
    EXPECT_FALSE(prompt->IsDirty()) << "the same caption renders nothing";
    prompt->SetCaption("Installing");
    EXPECT_TRUE(prompt->IsDirty());
}

#ifdef _WIN32
// Checked on the composed pixels of a real GDI rendering.
TEST_F(LabelTest, OnlyTheTransparentColourIsTransparent)
{
    Present();
    for (const char* name : {"Prompt", "RichPrompt"}) {
        SCOPED_TRACE(name);
        ExpectBlackTextWithoutWhite(Find(name)->GetRect());
    }
}

void LabelTest::ExpectBlackTextWithoutWhite(const rectangle& box)
{
    EXPECT_GT(box.width, 20) << "auto size takes the text's extent";
    EXPECT_GT(box.height, 10);
    // Smoothed letter edges blend towards white, but no pixel of exactly the transparent colour
    // is left, not even inside the letters.
    int black = 0, white = 0;
    // The scan goes two rows below and one column right of the box because Prompt's "TextOffset"
    // of "1, 2" may move its letters that far. With Left 4 and a width of 40, x runs from 4 to 44.
    for (int y = box.y; y < box.y + box.height + 2; ++y) {
        for (int x = box.x; x < box.x + box.width + 1; ++x) {
            const Pixel pixel = At(x, y);
            black += pixel == kBlack;
            white += pixel == kWhite;
        }
    }
    EXPECT_GT(black, 20) << "the text is drawn";
    EXPECT_EQ(white, 0);
}

TEST_F(LabelTest, AnUprightFontTurnsTheBitmap)
{
    // Flat has its size although it is hidden, and no frame has run for either label.
    const rectangle up = Find("Up")->GetRect();
    const rectangle flat = Find("Flat")->GetRect();
    EXPECT_NEAR(up.height, flat.width, 2) << "as high as the unturned text is wide";
    EXPECT_NEAR(up.width, flat.height, 2);
}
#endif

} // namespace
