/*
 * Runs buttons and images through frames of mouse input and tells which picture was drawn from the
 * colour on the canvas. The fixture builds a layer from the script and looks up its buttons by ID;
 * a test then calls Frame to move the mouse, update and compose, reads pixels with At, and finds
 * the reported clicks in clicks.ids in order. The custom widget is tested without a canvas,
 * through its callback alone. The bitmap image gets a texture that loads test pictures in place of
 * real bitmaps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/bitmap_image.h"
#include "render_engine/widgets/button.h"
#include "render_engine/widgets/custom_widget.h"
#include "render_engine/widgets/image.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/canvas_layer_fixture.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::TestTexture;

namespace {

// Every frame of the animations has a colour of its own, so the canvas shows which one is drawn.
constexpr Pixel kBlack = 0x0000, kFrame0 = 0x001F, kFrame1 = 0x07E0, kFrame2 = 0xF800,
                kFrame3 = 0xFFE0, kWhite = 0xFFFF;

const char kScript[] = R"({
    "Animation": {
        "aniPush": { "Sprites": "frame%d", "SpritesRange": "0,3" },
        "aniCheck": { "Sprites": "frame%d", "SpritesRange": "0,1" },
        "aniSlow": { "Sprites": "frame%d", "SpritesRange": "0,1", "Fps": 0.1, "AutoPlay": 1 }
    },
    "Widget": {
        "Main": { "Sprite": "black", "TileMode": 3,
                  "Widgets": ["Ok", "Cancel", "Check", "Cover", "Missing", "Slow", "Below"] },
        "Ok": { "Type": "Button", "ID": 1, "Animation": "aniPush", "Left": 10, "Top": 10 },
        "Cancel": { "Type": "Button", "ID": 2, "Animation": "aniPush", "Left": 40, "Top": 10 },
        "Check": { "Type": "Button", "ID": 3, "Animation": "aniCheck", "TriggerMode": true,
                   "Trigger": false, "Left": 70, "Top": 10 },
        "Cover": { "Type": "Image", "Sprite": "white", "Left": 12, "Top": 12 },
        "Missing": { "Type": "Button", "ID": 4, "Animation": "none", "Rect": "100, 10, 5, 7" },
        "Slow": { "Type": "Image", "Animation": "aniSlow", "Left": 10, "Top": 40 },
        "Below": { "Type": "Image", "Sprite": "white", "Left": 40, "Top": "-Height" }
    }
})";

class ButtonTest : public TestSupport::CanvasLayerTest {
protected:
    void SetUp() override
    {
        Build(kScript, sizeof kScript - 1,
              {{"black", {16, 16, kBlack}},
               {"white", {4, 4, kWhite}},
               {"frame0", {16, 16, kFrame0}},
               {"frame1", {16, 16, kFrame1}},
               {"frame2", {16, 16, kFrame2}},
               {"frame3", {16, 16, kFrame3}}},
              128, 64);
        // The casts rely on IDs 1 to 4 being of type "Button" in the script.
        ok = static_cast<Button*>(layer->FindChild(1));
        cancel = static_cast<Button*>(layer->FindChild(2));
        check = static_cast<Button*>(layer->FindChild(3));
        missing = static_cast<Button*>(layer->FindChild(4));
        // A failure here makes the test framework skip the test body, so the tests use these
        // pointers without checking them.
        ASSERT_TRUE(ok && cancel && check && missing);
    }

    // Three frames make a click: the pointer arrives with the button up, presses, then releases in
    // the same place. The pointer stays there, so the widget is still hovered afterwards.
    void Click(int x, int y)
    {
        Frame(x, y, false);
        Frame(x, y, true);
        Frame(x, y, false);
    }

    Button *ok = nullptr, *cancel = nullptr, *check = nullptr, *missing = nullptr;
};

TEST_F(ButtonTest, TakesTheFrameSizeAndShowsItsState)
{
    EXPECT_EQ(ok->GetRect().width, 16);
    EXPECT_EQ(ok->GetRect().height, 16);
    // (120, 60) lies outside every widget, which makes it the resting place for the pointer.
    Frame(120, 60, false);
    EXPECT_EQ(At(20, 20), kFrame0) << "normal";
    Frame(20, 20, false);
    EXPECT_EQ(At(20, 20), kFrame1) << "hover";
    Frame(20, 20, true);
    EXPECT_EQ(At(20, 20), kFrame2) << "pressed";
    Frame(20, 20, false);
    EXPECT_EQ(At(20, 20), kFrame1) << "hover again after the release";
    EXPECT_EQ(clicks.ids, std::vector<int>{1});
    // Both buttons name "aniPush", yet the frame shown follows the state of each button.
    EXPECT_EQ(At(45, 20), kFrame0) << "the other button sharing the animation stays normal";
}

TEST_F(ButtonTest, DisabledShowsTheLastFrameWhateverTheMouseDoes)
{
    ok->SetEnabled(false);
    // Hover and press are set on the button directly, so the result does not depend on how the
    // layer passes the mouse to a disabled widget.
    ok->SetHover(true);
    Frame(120, 60, false);
    EXPECT_EQ(At(20, 20), kFrame3);
    ok->OnLButton(true, 20, 20);
    Frame(120, 60, false);
    EXPECT_EQ(At(20, 20), kFrame3);
}

TEST_F(ButtonTest, PressMoveOffAndReleaseIsNoClick)
{
    Frame(20, 20, false);
    Frame(20, 20, true);
    Frame(5, 50, true);
    Frame(5, 50, false);
    // A second frame with the same input shows that nothing is reported late, after the release.
    Frame(5, 50, false);
    EXPECT_TRUE(clicks.ids.empty());
    EXPECT_FALSE(ok->IsTriggered());
    EXPECT_FALSE(ok->IsHovered());
    EXPECT_EQ(At(20, 20), kFrame0);
}

TEST_F(ButtonTest, PressOnOneAndReleaseOnAnotherIsNoClick)
{
    Frame(20, 20, false);
    Frame(20, 20, true);
    // The pointer is dragged from "Ok" to "Cancel" with the button held, so neither of them sees
    // both a press and a release.
    Frame(45, 20, true);
    Frame(45, 20, false);
    Frame(45, 20, false);
    EXPECT_TRUE(clicks.ids.empty());
    EXPECT_EQ(At(20, 20), kFrame0);

    // Told directly, a release without a press on the button is ignored as well.
    EXPECT_FALSE(cancel->OnLButton(false, 45, 20));
    EXPECT_FALSE(cancel->IsTriggered());
}

// With two frames, frame 0 means off and frame 1 means on, and hovering changes neither: after the
// second click the pointer is still over the button and frame 0 shows. Both switching on and
// switching off report a click.
TEST_F(ButtonTest, TriggerModeTogglesOnEveryCompletedPress)
{
    Frame(120, 60, false);
    EXPECT_EQ(At(75, 15), kFrame0) << "off";
    Click(75, 15);
    EXPECT_TRUE(check->IsTriggered());
    EXPECT_EQ(At(75, 15), kFrame1) << "on, with the pointer still over it";
    Click(75, 15);
    EXPECT_FALSE(check->IsTriggered());
    EXPECT_EQ(At(75, 15), kFrame0);
    EXPECT_EQ(clicks.ids, (std::vector<int>{3, 3}));

    // Released outside: the state changes, but no click is reported.
    Frame(75, 15, false);
    Frame(75, 15, true);
    // The press began on the button, so letting go at (120, 60) still switches it from off to on,
    // while the list of clicks keeps its two entries.
    Frame(120, 60, true);
    Frame(120, 60, false);
    EXPECT_TRUE(check->IsTriggered());
    EXPECT_EQ(At(75, 15), kFrame1);
    EXPECT_EQ(clicks.ids, (std::vector<int>{3, 3}));
}

TEST_F(ButtonTest, StaticImagesLetClicksThrough)
{
    // (13, 13) is inside both the white image and the button below it.
    Frame(13, 13, false);
    EXPECT_EQ(At(13, 13), kWhite) << "the image lies over the button";
    EXPECT_TRUE(ok->IsHovered());
    Click(13, 13);
    EXPECT_EQ(clicks.ids, std::vector<int>{1});
}

TEST_F(ButtonTest, AnUnresolvedAnimationDrawsNothingAndKeepsTheSize)
{
    EXPECT_EQ(missing->GetAnimation(), nullptr);
    // With no frame to take a size from, the 5 x 7 of "Rect" stands.
    EXPECT_EQ(missing->GetRect().width, 5);
    EXPECT_EQ(missing->GetRect().height, 7);
    Frame(120, 60, false);
    EXPECT_EQ(At(101, 11), kBlack);
}

TEST_F(ButtonTest, ImageExpressionsSeeThePictureSize)
{
    // The image has no ID in the script, so it is found by walking the siblings by name.
    Widget* below = layer->GetFirstChild();
    while (below && below->GetName() != "Below")
        below = below->GetNext();
    ASSERT_TRUE(below);
    // The white picture is 4 x 4, so "-Height" gives -4; the picture's size has to be known when
    // the expression is evaluated.
    EXPECT_EQ(below->GetRect().y, -4);
    EXPECT_EQ(below->GetRect().width, 4);
}

TEST_F(ButtonTest, ASlowAnimationRedrawsTheImageWhenItsFrameChanges)
{
    Widget* slow = layer->GetFirstChild();
    while (slow && slow->GetName() != "Slow")
        slow = slow->GetNext();
    ASSERT_TRUE(slow);
    // The cast holds because the script gives this image an "Animation" and no plain sprite.
    auto* animation = static_cast<Animation*>(static_cast<Image*>(slow)->GetSprite());
    Frame(120, 60, false, 0.5f);
    Frame(120, 60, false, 0.5f);
    EXPECT_EQ(At(12, 42), kFrame0);

    // Half-second frames: the picture changes after ten seconds. Dirty marks per frame.
    std::vector<bool> dirty;
    int changedAt = -1;
    for (int i = 0; i < 40 && changedAt < 0; ++i) {
        // Update and Present are called separately here, because the dirty mark has to be read
        // after the update and before the drawing that follows it. Forty steps of 0.5 seconds
        // cover twenty seconds, enough for one change.
        target.Update(0.5f);
        dirty.push_back(slow->IsDirty());
        if (animation->GetCurrentFrame() == 1)
            changedAt = i;
        Present();
    }
    // Two more entries follow the loop, so the last five run from changedAt - 2 to changedAt + 2.
    // This bound makes sure they exist and leaves out the first entry of the loop.
    ASSERT_GT(changedAt, 2);
    target.Update(0.5f);
    dirty.push_back(slow->IsDirty());
    Present();
    target.Update(0.5f);
    dirty.push_back(slow->IsDirty());
    EXPECT_EQ(At(12, 42), kFrame1);
    // The image is clean for two updates, dirty in the one that changes the frame and in the next,
    // then clean again.
    EXPECT_EQ(std::vector<bool>(dirty.end() - 5, dirty.end()),
              (std::vector<bool>{false, false, true, true, false}));
}

// A call without user data adds 1 and a call with it adds 10, so a total of 11 means one call of
// each kind.
int customDraws = 0;

void CountDraw(void* userData, CustomWidget* widget, ITarget*)
{
    customDraws += userData ? 10 : 1;
    // The callback clears the mark itself; the test sees the widget still dirty as long as no
    // function is set.
    widget->SetDirty(false);
}

TEST(CustomWidgetTest, DrawingIsTheCallbacks)
{
    TestSupport::TestTarget target;
    CustomWidget widget;
    int data = 0;
    widget.Draw(&target);
    widget.SetDrawCallback(&data, nullptr);
    widget.Draw(&target);
    EXPECT_EQ(customDraws, 0) << "user data without a function draws nothing";
    EXPECT_TRUE(widget.IsDirty());
    widget.SetDrawCallback(nullptr, CountDraw);
    widget.Draw(&target);
    widget.SetDrawCallback(&data, CountDraw);
    widget.Draw(&target);
    EXPECT_EQ(customDraws, 11);
    EXPECT_FALSE(widget.IsDirty());
}

// Bitmaps for the bitmap image: a handle names a test picture, and the texture records the
// transparent colour it was asked to key out.
class BitmapTexture : public TestTexture {
public:
    // The colour is recorded even when the load fails. The null check must come first, since the
    // handle is then read as a string.
    bool LoadFromBitmap(HBITMAP bitmap, COLORREF transparent) override
    {
        keyedColour = transparent;
        return bitmap && LoadFromFile(reinterpret_cast<const char*>(bitmap));
    }
    COLORREF keyedColour = 0;
};

class TestBitmapImage : public BitmapImage {
public:
    // Points to the texture made last; each call of NewTexture overwrites it.
    BitmapTexture* texture = nullptr;

protected:
    ITexture* NewTexture() override { return texture = new BitmapTexture; }
};

// The handle is only the address of the name and must never reach a GDI call; BitmapTexture turns
// it back into a string.
HBITMAP Picture(const char* name)
{
    return reinterpret_cast<HBITMAP>(const_cast<char*>(name));
}

TEST_F(ButtonTest, ABitmapLiesInFrontOfTheImagesPicture)
{
    // These entries last until the next Build, which replaces the whole map.
    TestTexture::Pictures()["wide"] = {12, 6, kFrame2};
    TestTexture::Pictures()["small"] = {3, 3, kFrame3};
    auto* image = new TestBitmapImage;
    image->SetSprite(manager.GetSprite("frame0"));
    image->SetRect({100, 30, 16, 16});
    layer->AddChild(image);

    EXPECT_FALSE(image->SetBitmap(nullptr, nullptr));
    EXPECT_FALSE(image->SetBitmap(Picture("no such picture"), nullptr));
    EXPECT_EQ(image->GetBitmapSprite(), nullptr) << "a failed load shows no bitmap";
    Frame(0, 63, false);
    EXPECT_EQ(At(101, 31), kFrame0) << "without a bitmap it draws like an image";

    const COLORREF magenta = 0xFF00FF;
    // The bitmap covers x 100 to 111 and y 30 to 35 of the 16 x 16 image, so (101, 31) shows it
    // and (114, 40) does not.
    ASSERT_TRUE(image->SetBitmap(Picture("wide"), &magenta));
    EXPECT_EQ(image->texture->keyedColour, magenta);
    EXPECT_EQ(image->GetBitmapSprite()->GetWidth(), 12) << "a new sprite takes the bitmap's size";
    Frame(0, 63, false);
    EXPECT_EQ(At(101, 31), kFrame2);
    EXPECT_EQ(At(114, 40), kFrame0) << "the picture shows beside the bitmap";

    // The second picture is 3 x 3, but the sprite already exists and stays 12 wide.
    ASSERT_TRUE(image->SetBitmap(Picture("small"), nullptr));
    EXPECT_EQ(image->texture->keyedColour, 0xFFFFFFFFu) << "no colour is keyed out";
    EXPECT_EQ(image->GetBitmapSprite()->GetWidth(), 12) << "the sprite keeps its rectangle";

    EXPECT_TRUE(image->IsStatic());
}

} // namespace
