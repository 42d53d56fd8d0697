#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/canvas_layer_fixture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::Clicks;
using TestSupport::Probe;
using TestSupport::TestTarget;
using Events = std::vector<std::string>;

namespace {

const char kScript[] = R"({
    "Widget": {
        "Main": { "Widgets": ["Back", "Front", "Fixed", "Hidden", "Panel"] },
        "Back": { "Type": "Probe", "ID": 1, "Left": 10, "Top": 10, "Width": 50, "Height": 50 },
        "Front": { "Type": "Probe", "ID": 2, "Left": 30, "Top": 30, "Width": 50, "Height": 50 },
        "Fixed": { "Type": "Probe", "ID": 3, "Static": true, "Rect": "100, 10, 20, 20" },
        "Hidden": { "Type": "Probe", "ID": 4, "Visible": false, "Rect": "100, 50, 20, 20" },
        "Panel": { "Type": "WidgetContainer", "Rect": "130, 10, 60, 60", "Widgets": ["Inner"] },
        "Inner": { "Type": "Probe", "ID": 5, "Left": 10, "Top": 10, "Width": 20, "Height": 20 }
    }
})";

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterBuiltinTypes(manager);
        manager.RegisterWidgetType("Probe", Probe::Make);
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
        rectangle view = {0, 0, 200, 100};
        target.Create(nullptr, &manager, false, &view);
        layer = new WidgetLayer;
        layer->SetName("Main");
        layer->SetClickCallback(&clicks, Clicks::Record);
        target.PushLayer(layer);
        back = Find(layer, 1);
        front = Find(layer, 2);
        fixed = Find(layer, 3);
        hidden = Find(layer, 4);
        panel = static_cast<WidgetContainer*>(
            layer->GetFirstChild()->GetNext()->GetNext()->GetNext()->GetNext());
        inner = static_cast<Probe*>(panel->FindChild(5));
        ASSERT_TRUE(back && front && fixed && hidden && inner);
    }

    static Probe* Find(WidgetContainer* owner, int id)
    {
        return static_cast<Probe*>(owner->FindChild(id));
    }
    // One frame with the cursor at (x, y) and the left button as given.
    void Frame(int x, int y, bool left)
    {
        target.MoveTo(x, y);
        target.left = left;
        target.Update(0.05f);
    }
    void ClearEvents()
    {
        for (Probe* probe : {back, front, fixed, hidden, inner})
            probe->events.clear();
    }

    ResourceManager manager;
    TestTarget target;
    WidgetLayer* layer = nullptr;
    Clicks clicks;
    Probe *back = nullptr, *front = nullptr, *fixed = nullptr, *hidden = nullptr;
    Probe* inner = nullptr;
    WidgetContainer* panel = nullptr;
};

// Each poll asks the window system (a round trip to its server under Wine): a frame makes each
// once, however many containers route the mouse on the way to the widget under it.
TEST_F(ContainerTest, AFrameAsksTheSystemForTheWindowTheCursorAndEachButtonOnce)
{
    Frame(145, 25, true); // pressed over Inner, inside Panel
    target.activePolls = target.mousePolls = target.keyPolls = 0;
    Frame(145, 25, true);
    EXPECT_EQ(target.activePolls, 1);
    EXPECT_EQ(target.mousePolls, 1);
    EXPECT_EQ(target.keyPolls, 2); // left and right
}

TEST_F(ContainerTest, HoverGoesToTheFrontMostChild)
{
    Frame(40, 40, false);
    EXPECT_EQ(front->events, Events{"enter"});
    EXPECT_TRUE(back->events.empty());

    Frame(15, 15, false);
    EXPECT_EQ(front->events, (Events{"enter", "leave"}));
    EXPECT_EQ(back->events, Events{"enter"});

    Frame(90, 90, false);
    EXPECT_EQ(back->events, (Events{"enter", "leave"}));
    EXPECT_EQ(layer->GetHovered(), nullptr);
}

TEST_F(ContainerTest, ClickNeedsPressAndReleaseOnTheSameChild)
{
    Frame(40, 40, false);
    Frame(40, 40, true);
    Frame(40, 40, false);
    EXPECT_EQ(front->events, (Events{"enter", "down 40,40", "up 40,40"}));
    EXPECT_EQ(clicks.ids, std::vector<int>{2});
    EXPECT_TRUE(back->events.empty()) << "only the front-most child is pressed";

    // Pressed on the front child, dragged off and released elsewhere: the release still goes
    // to it through the capture, with the real position, and reports nothing.
    ClearEvents();
    Frame(40, 40, true);
    Frame(15, 15, true);
    EXPECT_EQ(front->moveX, 15) << "the captured child follows the mouse";
    EXPECT_TRUE(back->events.empty()) << "no hover while another child holds the mouse";
    Frame(15, 15, false);
    EXPECT_EQ(front->events, (Events{"down 40,40", "up 15,15"}));
    EXPECT_EQ(clicks.ids, std::vector<int>{2});
}

TEST_F(ContainerTest, StaticAndHiddenChildrenAreNeverHit)
{
    for (int y : {15, 55}) {
        Frame(105, y, false);
        Frame(105, y, true);
        Frame(105, y, false);
    }
    EXPECT_TRUE(fixed->events.empty());
    EXPECT_TRUE(hidden->events.empty());
    EXPECT_TRUE(clicks.ids.empty());
}

TEST_F(ContainerTest, NestedContainersPassTheClickUp)
{
    Frame(145, 25, false);
    Frame(145, 25, true);
    Frame(145, 25, false);
    EXPECT_EQ(inner->events, (Events{"enter", "down 145,25", "up 145,25"}));
    EXPECT_EQ(clicks.ids, std::vector<int>{5});
}

TEST_F(ContainerTest, CaptureKeepsRealPositionsBeyondTheView)
{
    Frame(40, 40, true);
    Frame(-20, 150, true);
    EXPECT_EQ(front->moveX, -20);
    EXPECT_EQ(front->moveY, 150);
    Frame(-20, 150, false);
    EXPECT_EQ(front->events.back(), "up -20,150");
    Frame(-20, 150, false);
    EXPECT_EQ(front->lastX, NoPosition) << "outside the view without a button";
}

TEST_F(ContainerTest, HiddenPanelGivesItsChildrenNoPosition)
{
    Frame(145, 25, false);
    EXPECT_TRUE(inner->hovered);
    panel->SetVisible(false);
    Frame(145, 25, false);
    EXPECT_EQ(inner->lastX, NoPosition);
    EXPECT_FALSE(inner->hovered) << "its child loses the hover";
}

TEST_F(ContainerTest, FindChildSearchesDirectChildrenOnly)
{
    EXPECT_EQ(layer->FindChild(2), front);
    EXPECT_EQ(layer->FindChild(5), nullptr);
    EXPECT_EQ(layer->FindChild(42), nullptr);
}

// A click quicker than a frame is seen only by the window's messages: the press they report
// holds the button down for the next frame, whose successor sees it released.
TEST_F(ContainerTest, APressReportedBetweenFramesIsAClickAtTheNextFrames)
{
    Frame(40, 40, false);
    target.NoteButtonPress(ITarget::kLeftButton);
    Frame(40, 40, false);
    Frame(40, 40, false);
    EXPECT_EQ(front->events, (Events{"enter", "down 40,40", "up 40,40"}));
    EXPECT_EQ(clicks.ids, std::vector<int>{2});

    // Still held at the next frame, the reported press is that one press.
    ClearEvents();
    target.NoteButtonPress(ITarget::kLeftButton);
    Frame(40, 40, true);
    Frame(40, 40, false);
    EXPECT_EQ(front->events, (Events{"down 40,40", "up 40,40"}));
    EXPECT_EQ(clicks.ids, (std::vector<int>{2, 2}));

    // Noted once, it is gone after its frame; a window in the background takes none.
    ClearEvents();
    Frame(40, 40, false);
    target.active = false;
    target.NoteButtonPress(ITarget::kLeftButton);
    Frame(40, 40, false);
    target.active = true;
    Frame(40, 40, false);
    Frame(40, 40, false);
    EXPECT_EQ(clicks.ids, (std::vector<int>{2, 2}));
    EXPECT_EQ(front->events, (Events{"leave", "enter"})) << "no press while in the background";
}

TEST_F(ContainerTest, InactiveWindowGivesNoMouse)
{
    target.active = false;
    Frame(40, 40, true);
    EXPECT_EQ(front->lastX, NoPosition);
    EXPECT_TRUE(front->events.empty());
}

// A panel moved as a whole takes every kind of child along on the canvas: a plain picture, a
// sub-panel placed by an anchor and an auto-positioned sub-panel without one, with its own child.
constexpr Pixel kBlack = 0x0000, kGrey = 0x8410, kPlain = 0xFFE0, kAnchored = 0x07E0,
                kSubPanel = 0xF800, kSubChild = 0x001F;

const char kMovingScript[] = R"({
    "Widget": {
        "Main": { "Sprite": "black", "TileMode": 3, "Widgets": ["Panel"] },
        "Panel": { "Type": "WidgetContainer", "Sprite": "grey", "Left": 10, "Top": 10,
                   "Widgets": ["Plain", "Anchored", "Sub"] },
        "Plain": { "Type": "Image", "Sprite": "yellow", "Left": 2, "Top": 30 },
        "Anchored": { "Type": "WidgetContainer", "Sprite": "green", "PositionBase": 2,
                      "PositionOffset": "-8, 2" },
        "Sub": { "Type": "WidgetContainer", "AutoPosition": 1, "Sprite": "red", "Left": 4,
                 "Top": 4, "Widgets": ["SubChild"] },
        "SubChild": { "Type": "Image", "Sprite": "blue", "Left": 2, "Top": 2 }
    }
})";

class MovingPanelTest : public TestSupport::CanvasLayerTest {};

TEST_F(MovingPanelTest, ChildrenOfEveryKindFollowTheirPanel)
{
    Build(kMovingScript, sizeof kMovingScript - 1,
          {{"black", {16, 16, kBlack}},
           {"grey", {40, 40, kGrey}},
           {"yellow", {6, 4, kPlain}},
           {"green", {6, 6, kAnchored}},
           {"red", {16, 12, kSubPanel}},
           {"blue", {4, 4, kSubChild}}},
          160, 100);
    Widget* panel = Child("Panel");
    ASSERT_TRUE(panel);
    struct Case {
        Pixel colour;
        rectangle extent; // with the panel at (10, 10); moved, shifted by (50, 20)
    };
    const Case cases[] = {{kPlain, {12, 40, 6, 4}},
                          {kAnchored, {42, 12, 6, 6}},
                          {kSubPanel, {14, 14, 16, 12}},
                          {kSubChild, {16, 16, 4, 4}}};
    for (point shift : {point{0, 0}, point{50, 20}}) {
        panel->SetRect({10 + shift.x, 10 + shift.y, 40, 40});
        Frame(150, 90, false);
        for (const Case& c : cases) {
            const rectangle extent = Extent(c.colour);
            EXPECT_EQ(extent.x, c.extent.x + shift.x) << "colour " << c.colour << " by " << shift.x;
            EXPECT_EQ(extent.y, c.extent.y + shift.y) << "colour " << c.colour << " by " << shift.x;
            EXPECT_EQ(extent.width, c.extent.width) << "colour " << c.colour;
            EXPECT_EQ(extent.height, c.extent.height) << "colour " << c.colour;
        }
    }
}

// A panel and a layer whose backgrounds are animations are redrawn when the animation moves on a
// frame, like an Image showing one; between the changes nothing is rendered or copied.
constexpr Pixel kLayerFrame0 = 0x001F, kLayerFrame1 = 0x07E0, kPanelFrame0 = 0xF800,
                kPanelFrame1 = 0xFFE0;

const char kAnimatedScript[] = R"({
    "Animation": {
        "aniLayer": { "Sprites": "layer%d", "SpritesRange": "0,1", "Fps": 1, "AutoPlay": 1 },
        "aniPanel": { "Sprites": "panel%d", "SpritesRange": "0,1", "Fps": 1, "AutoPlay": 1 }
    },
    "Widget": {
        "Main": { "Animation": "aniLayer", "TileMode": 3, "Widgets": ["Panel"] },
        "Panel": { "Type": "WidgetContainer", "Animation": "aniPanel", "TileMode": 3,
                   "Rect": "64, 0, 64, 32" }
    }
})";

class AnimatedBackgroundTest : public TestSupport::CanvasLayerTest {};

TEST_F(AnimatedBackgroundTest, ContainersRedrawWhenTheirBackgroundMovesOnAFrame)
{
    Build(kAnimatedScript, sizeof kAnimatedScript - 1,
          {{"layer0", {16, 16, kLayerFrame0}},
           {"layer1", {16, 16, kLayerFrame1}},
           {"panel0", {16, 16, kPanelFrame0}},
           {"panel1", {16, 16, kPanelFrame1}}},
          192, 32);
    const std::map<Pixel, std::string> names = {
        {kLayerFrame0, "A"}, {kLayerFrame1, "B"}, {kPanelFrame0, "a"}, {kPanelFrame1, "b"}};
    auto copiedFrame = [this] {
        target.MoveTo(NoPosition, NoPosition);
        target.Update(0.25f);
        int copied = 0;
        target.PresentBlocks(
            [](void* context, const WCanvasBlock&, int32_t, int32_t) {
                ++*static_cast<int*>(context);
                return true;
            },
            &copied);
        return copied;
    };
    // One-second frames over quarter-second updates, counted from the first update: each picture
    // shows for four updates. A change is drawn in two frames, as the first frame is.
    struct Step {
        const char* row;
        bool copies;
    };
    const char* const first = "A@0+64 a@64+64 A@128+64";
    const char* const second = "B@0+64 b@64+64 B@128+64";
    const Step steps[] = {{first, true},   {first, true},   {first, false},
                          {first, false},  {second, true},  {second, true},
                          {second, false}, {second, false}, {first, true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const int copied = copiedFrame();
        EXPECT_EQ(Runs(16, names), steps[i].row);
        EXPECT_EQ(copied > 0, steps[i].copies);
    }
}

} // namespace
