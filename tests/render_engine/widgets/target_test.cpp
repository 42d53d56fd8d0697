/*
 * Exercises a draw target without a window: its frame clock, view size, log callback, layer stack
 * and drawing. The first tests drive a bare target through Create, Update and the layer calls and
 * read its state back. The drawing tests share a fixture that loads a small scene, pushes it as a
 * layer and reads single pixels from the canvas after presenting. Pictures come from the static
 * table of the test texture, which the fixture fills before the script is used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::Probe;
using TestSupport::TestCanvasTarget;
using TestSupport::TestTarget;
using TestSupport::TestTexture;

namespace {

TEST(TargetFrameTime, ClampedAndSmoothed)
{
    TestTarget first;
    // One update counts for at most a quarter of a second, so 1.0 moves the clock by 0.25.
    first.Update(1.0f);
    EXPECT_FLOAT_EQ(first.GetTime(), 0.25f);

    // A fresh target is needed, because the long frame above would still weigh on the smoothed
    // steps.
    TestTarget target;
    float before = 0;
    for (int i = 0; i < 10; ++i) {
        target.Update(0.05f);
        EXPECT_NEAR(target.GetTime() - before, 0.05f, 1e-6f) << i;
        before = target.GetTime();
    }
    // A sudden long frame is spread out. Ten frames of 0.05 sum to 0.5; a tenth of that is dropped
    // and the new 0.25 added, which gives 0.7, and a tenth of this is the step: 0.07 instead of
    // 0.25.
    target.Update(0.25f);
    EXPECT_NEAR(target.GetTime() - before, (0.5f * 0.9f + 0.25f) / 10, 1e-6f);
}

TEST(TargetView, DefinesTheViewMacrosBeforeClamping)
{
    ResourceManager manager;
    TestTarget target;
    rectangle view = {5, 6, -40, 30};
    target.Create(nullptr, &manager, false, &view);
    EXPECT_EQ(target.GetViewSize().x, 0);
    EXPECT_EQ(target.GetViewSize().y, 30);
    // Scripts see the width as it was asked for, -40, although the view itself is held at 0.
    EXPECT_EQ(manager.GetDimension("ViewWidth"), -40);
    EXPECT_EQ(manager.GetDimension("ViewHeight"), 30);

    target.SetViewRect(nullptr);
    EXPECT_EQ(target.GetView().x, 5) << "without a window the view stays";
}

TEST(TargetLog, HandsItsCallbackToAManagerWithoutOne)
{
    struct Sink {
        int calls = 0;
        static int Record(void* self, const char*, int, const char*)
        {
            ++static_cast<Sink*>(self)->calls;
            return 0;
        }
    } sink;
    TestTarget target;
    target.SetLogCallback(&sink, Sink::Record);
    ResourceManager manager;
    target.SetResourceManager(&manager);
    // The macro is undefined, so looking it up makes the manager log. That message reaches the
    // sink only if the target has passed its callback on; together with the direct Log call below
    // it makes two.
    manager.InternalString("$Unknown$");
    target.Log("RenderEngine::Test", 3, "%s", "x");
    EXPECT_EQ(sink.calls, 2);
}

const char kLayers[] = R"({
    "Widget": {
        "Lower": { "Widgets": ["LowerProbe"] },
        "LowerProbe": { "Type": "Probe", "ID": 7, "Width": 10, "Height": 10 },
        "Upper": { "Widgets": ["UpperProbe"] },
        "UpperProbe": { "Type": "Probe", "ID": 9, "Width": 10, "Height": 10 }
    }
})";

// Pushes a new layer from inside a click callback, that is, while the target is still going
// through its layers in Update.
struct LayerPusher {
    ITarget* target;
    int clicks = 0;
    static bool OnClick(void* self, WidgetLayer*, int)
    {
        auto* pusher = static_cast<LayerPusher*>(self);
        ++pusher->clicks;
        pusher->target->PushLayer(new WidgetLayer);
        return true;
    }
};

TEST(TargetLayers, AClickThatPushesALayerEndsTheFrame)
{
    ResourceManager manager;
    RegisterBuiltinTypes(manager);
    manager.RegisterWidgetType("Probe", Probe::Make);
    ASSERT_TRUE(manager.LoadScript(kLayers, sizeof kLayers - 1));
    TestTarget target;
    rectangle view = {0, 0, 100, 100};
    target.Create(nullptr, &manager, false, &view);
    auto* lower = new WidgetLayer;
    // The name has to be set before the push, because pushing builds the layer's children from the
    // script item of that name.
    lower->SetName("Lower");
    auto* upper = new WidgetLayer;
    upper->SetName("Upper");
    LayerPusher pusher = {&target};
    upper->SetClickCallback(&pusher, LayerPusher::OnClick);
    target.PushLayer(lower);
    target.PushLayer(upper);
    EXPECT_EQ(lower->GetId(), 0);
    EXPECT_EQ(upper->GetId(), 1);
    auto* lowerProbe = static_cast<Probe*>(lower->FindChild(7));
    auto* upperProbe = static_cast<Probe*>(upper->FindChild(9));
    ASSERT_TRUE(lowerProbe && upperProbe);

    // The point 5, 5 lies inside both 10 by 10 probes, so only the layer order decides which one
    // hears of the mouse.
    target.MoveTo(5, 5);
    target.Update(0.05f);
    EXPECT_EQ(lowerProbe->lastX, NoPosition) << "only the top layer gets the mouse";
    EXPECT_EQ(upperProbe->lastX, 5);
    // A click takes two frames, one with the button down and one with it up again; the callback
    // runs in the second.
    target.left = true;
    target.Update(0.05f);
    // Taken after the press frame, so that the comparison below covers the release frame alone.
    // The upper layer is handled first, and its click changes the stack before the lower layer's
    // turn comes.
    const int lowerUpdates = lowerProbe->updates;
    target.left = false;
    EXPECT_TRUE(target.Update(0.05f));
    EXPECT_EQ(pusher.clicks, 1);
    EXPECT_EQ(lowerProbe->updates, lowerUpdates) << "the pass stopped after the click";
    EXPECT_EQ(target.GetTopLayer()->GetId(), 2);

    target.RemoveLayer(upper);
    // Ids follow the place in the stack: with the middle layer gone, the pushed one moves from 2
    // to 1.
    EXPECT_EQ(target.GetTopLayer()->GetId(), 1);
    target.RemoveAllLayers();
    EXPECT_EQ(target.GetTopLayer(), nullptr);
}

// Drawing through the canvas target: a layer with a background, a container and overlapping
// sprites, composed front to back.
const char kScene[] = R"({
    "Sprite": { "sprRed": { "Texture": "red" }, "sprShade": { "Texture": "grey" } },
    "Widget": {
        "Scene": { "Sprite": "blue", "TileMode": 3, "Widgets": ["Box"] },
        "Box": { "Type": "WidgetContainer", "Rect": "10, 10, 80, 40", "Sprite": "green",
                 "TileMode": 3, "Widgets": ["Under", "Over"] },
        "Under": { "Type": "Probe", "Rect": "5, 5, 30, 20" },
        "Over": { "Type": "Probe", "Rect": "25, 15, 30, 10" },
        "Top": { "Widgets": ["Spot"] },
        "Fitted": { "Sprite": "blue" },
        "Spot": { "Type": "Probe", "Width": 8, "Height": 8 }
    }
})";

constexpr Pixel kBlue = 0x001F, kGreen = 0x07E0, kRed = 0xF800, kWhite = 0xFFFF, kGrey = 0x8410;

// Stands in for the copy to a screen and just counts the blocks it is handed. The context is the
// caller's int counter.
bool CountCopy(void* context, const WCanvasBlock&, int32_t, int32_t)
{
    ++*static_cast<int*>(context);
    return true;
}

class TargetDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table is static and outlives a test, so it is assigned anew here rather than added
        // to.
        TestTexture::Pictures() = {{"blue", {16, 16, kBlue}},
                                   {"green", {16, 16, kGreen}},
                                   {"red", {4, 4, kRed}},
                                   {"white", {4, 4, kWhite}},
                                   {"grey", {8, 8, kGrey}}};
        manager.SetTextureConstructor(TestTexture::Make);
        RegisterBuiltinTypes(manager);
        manager.RegisterWidgetType("Probe", Probe::Make);
        ASSERT_TRUE(manager.LoadScript(kScene, sizeof kScene - 1));
        rectangle view = {0, 0, 128, 64};
        target.Create(nullptr, &manager, false, &view);
        scene = new WidgetLayer;
        scene->SetName("Scene");
        target.PushLayer(scene);
        // Children are linked in the order of the Widgets list, from back to front, so Under comes
        // first and Over is its next sibling.
        auto* box = static_cast<WidgetContainer*>(scene->GetFirstChild());
        under = static_cast<Probe*>(box->GetFirstChild());
        over = static_cast<Probe*>(under->GetNext());
        under->sprite = manager.GetSprite("sprRed");
        // No Sprite item is called white; the name leads straight to the picture of that name.
        over->sprite = manager.GetSprite("white");
    }
    Pixel At(int x, int y) { return target.GetCanvas()->RowPixels(y)[x]; }
    // Returns how many blocks the frame changed, which is the measure for whether anything was
    // redrawn.
    int Present()
    {
        int copied = 0;
        target.PresentBlocks(CountCopy, &copied);
        return copied;
    }

    // Declared before the target, so it is destroyed after it; the target and its widgets use the
    // manager and its sprites.
    ResourceManager manager;
    TestCanvasTarget target;
    WidgetLayer* scene = nullptr;
    Probe *under = nullptr, *over = nullptr;
};

// Box starts at 10, 10, so Under covers x 15 to 44 and y 15 to 34, and Over covers x 35 to 64 and
// y 25 to 34. The point 40, 30 lies in both, 20, 20 only in Under, 50, 30 only in Over, and 70, 30
// in neither but still in Box.
TEST_F(TargetDrawing, ComposesFrontToBack)
{
    EXPECT_EQ(Present(), 4);
    EXPECT_EQ(At(2, 2), kBlue) << "the layer's background";
    EXPECT_EQ(At(12, 12), kGreen) << "the container's background";
    EXPECT_EQ(At(20, 20), kRed) << "the back child over the container";
    EXPECT_EQ(At(40, 30), kWhite) << "the front child over the back child";
    EXPECT_EQ(At(50, 30), kWhite);
    EXPECT_EQ(At(70, 30), kGreen);

    EXPECT_EQ(Present(), 0) << "an unchanged frame copies no block";

    over->SetVisible(false);
    target.Update(0.05f);
    EXPECT_GT(Present(), 0);
    EXPECT_EQ(At(40, 30), kRed);
}

TEST_F(TargetDrawing, ShadeLiesBetweenTheTopLayerAndTheOthers)
{
    target.SetShade(manager.GetSprite("sprShade"));
    Present();
    EXPECT_EQ(At(2, 2), kBlue) << "a single layer is not shaded";

    auto* top = new WidgetLayer;
    top->SetName("Top");
    target.PushLayer(top);
    // Spot is 8 by 8 at the corner of the view, so 2, 2 shows the probe and 20, 2 shows what lies
    // behind its layer.
    static_cast<Probe*>(top->GetFirstChild())->sprite = manager.GetSprite("white");
    Present();
    EXPECT_EQ(At(2, 2), kWhite) << "the top layer lies over the shade";
    EXPECT_EQ(At(20, 2), kGrey) << "the shade covers the lower layer";
}

TEST_F(TargetDrawing, ABackgroundInTileModeZeroSizesTheLayer)
{
    auto* fitted = new WidgetLayer;
    fitted->SetName("Fitted");
    target.PushLayer(fitted);
    // Fitted names a sprite but no TileMode, so it takes the picture's 16 by 16 and keeps it when
    // the view grows. Scene has a TileMode of 3 and goes on following the view.
    EXPECT_FALSE(fitted->FollowsView());
    EXPECT_EQ(fitted->GetRect().width, 16);
    EXPECT_EQ(fitted->GetRect().height, 16);
    rectangle larger = {0, 0, 256, 128};
    target.SetViewRect(&larger);
    EXPECT_EQ(fitted->GetRect().width, 16);
    EXPECT_EQ(scene->GetRect().width, 256) << "the other layer still follows the view";
    EXPECT_EQ(target.GetCanvas()->GetWidth(), 256);
}

TEST_F(TargetDrawing, BackgroundColourLiesBehindEverything)
{
    // The colour holds red in its lowest byte and blue in its third, as a COLORREF does, while the
    // 565 pixel has red at the top. In 0x00804020 red is therefore 0x20 and blue 0x80.
    EXPECT_EQ(ColourTo565(0x00FF00FF), 0xF81F);
    EXPECT_EQ(ColourTo565(0x00804020), (0x20 >> 3) << 11 | (0x40 >> 2) << 5 | (0x80 >> 3));
    target.RemoveAllLayers();
    target.SetBackgroundColor(0x0000FF00, true);
    // Untiled, the 4 by 4 picture covers just the corner: 1, 1 shows it, and at 10, 10 the plain
    // colour remains.
    target.SetBackground(manager.GetSprite("sprRed"), kTileNone);
    Present();
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(At(10, 10), 0x07E0);
}

} // namespace
