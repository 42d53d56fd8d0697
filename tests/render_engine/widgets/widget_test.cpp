/*
 * Checks how widgets read their script items and behave afterwards: placement and anchors, nested
 * containers, hooks, dirty marks and layers. Most tests create a container by name from one shared
 * script, pick its children by name and compare their rectangles or the log. Positions in the
 * script are relative to the owner, while GetRect returns absolute ones. The fixture makes its
 * manager the current one for the length of a test.
 */
#include <gtest/gtest.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_hook.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/core/log_capture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::LogCapture;
using TestSupport::Probe;
using TestSupport::TestTarget;

namespace {

const char kScript[] = R"({
    "Rect": { "rcBox": "1, 2, 30, 40" },
    "Widget": {
        "Strip": { "Type": "WidgetContainer", "Top": 291, "Width": 646, "Height": 151,
                   "Widgets": ["Moved", "Yes", "Hidden", "Close", "Plain",
                               "Missing", "LowerCase"] },
        "Moved": { "Type": "Probe", "Left": 10, "Top": 5 },
        "SizedByRect": { "Type": "Probe", "Rect": "0, 0, 100, 50" },
        "Yes": { "Type": "Probe", "Visible": "yes" },
        "Hidden": { "Type": "Probe", "Visible": false },
        "Close": { "Type": "Probe", "ID": "$BTN_CLOSE$", "Height": 20, "Top": "-Height",
                   "Left": "OwnerWidth - Width - 5", "Width": 40 },
        "Plain": { "Type": "Probe" },
        "LowerCase": { "Type": "probe" },
        "Box": { "Type": "WidgetContainer", "Width": 100, "Height": 60,
                 "Widgets": ["Anchored", "Named", "SizedByRect"] },
        "Anchored": { "Type": "Probe", "PositionBase": 9, "PositionOffset": "-20, -10",
                      "Width": 10, "Height": 10 },
        "Named": { "Type": "Probe", "Rect": "rcBox" },
        "Layer": { "Widgets": ["Follower"] },
        "Loop": { "Type": "WidgetContainer", "Widgets": ["Loop", "Inner"] },
        "Inner": { "Type": "WidgetContainer", "Widgets": ["Loop", "Plain"] },
        "Hooked": { "Type": "Probe", "Hook": "shared" },
        "Both": { "Type": "Probe", "Hook": "shared", "HookType": "Recorder" },
        "Follower": { "Type": "Probe", "PositionBase": 10, "PositionOffset": "-5,-5",
                      "Width": 5, "Height": 5 }
    },
    "WidgetHook": { "shared": { "Type": "Recorder", "Active": 1 } }
})";

// A hook that counts what its widgets tell it.
class RecordingHook : public WidgetHook {
public:
    static WidgetHook* Make() { return new RecordingHook; }
    void OnAttach(Widget*) override { ++attached; }
    void OnDetach(Widget*) override { --attached; }
    void OnRelease(Widget*) override { ++released; }
    // The result is set from outside, so a test can tell whether the widget passes it on to its
    // caller.
    int OnUpdate(Widget*, ITarget*, int, int, float) override { return updateResult; }

    // Attached goes up and down and gives the present number of widgets; released only counts up.
    int attached = 0, released = 0, updateResult = 0;
};

class WidgetBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.Attach(manager);
        // The SetString call below names no manager, so the current one has to be set before it.
        CurrentManager = &manager;
        ResourceManager::SetString("BTN_CLOSE", "8");
        RegisterBuiltinTypes(manager);
        manager.RegisterWidgetType("Probe", Probe::Make);
        manager.RegisterHookType("Recorder", RecordingHook::Make);
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
    }
    // The manager is a member and goes away with the fixture, so the global pointer must not keep
    // its address.
    void TearDown() override { CurrentManager = nullptr; }

    // Looks at direct children only and returns null if none has the name; of several with the
    // same name, the first is returned.
    Widget* Child(WidgetContainer* owner, const char* name)
    {
        for (Widget* child = owner->GetFirstChild(); child; child = child->GetNext()) {
            if (child->GetName() == name)
                return child;
        }
        return nullptr;
    }

    ResourceManager manager;
    LogCapture log;
};

TEST_F(WidgetBase, ReadsTheCommonKeysInOrder)
{
    // Widgets held by the test body are destroyed before the fixture's manager, from which they
    // were made.
    std::unique_ptr<Widget> strip(CreateWidget(&manager, "Strip", nullptr));
    auto* owner = static_cast<WidgetContainer*>(strip.get());
    ASSERT_EQ(owner->GetRect().y, 291);

    Widget* moved = Child(owner, "Moved");
    EXPECT_EQ(moved->GetRect().x, 10);
    // The owner's top plus the widget's own: 291 + 5 = 296. The offset keeps the 5.
    EXPECT_EQ(moved->GetRect().y, 296);
    EXPECT_EQ(moved->GetOffset().x, 10);
    EXPECT_EQ(moved->GetOffset().y, 5);

    EXPECT_TRUE(Child(owner, "Yes")->IsVisible());
    EXPECT_FALSE(Child(owner, "Hidden")->IsVisible());

    // The reading order is fixed by the widget, not by the script: Close lists Width after Left,
    // yet Left can use it. Top becomes -20 and Left 646 - 40 - 5 = 601, both counted from the
    // owner.
    Widget* close = Child(owner, "Close");
    EXPECT_EQ(close->GetId(), 8);
    EXPECT_EQ(close->GetRect().y, 291 - 20) << "Top sees the Height read before it";
    EXPECT_EQ(close->GetRect().x, 646 - 40 - 5) << "Width is read before Left";
    EXPECT_EQ(Child(owner, "Plain")->GetId(), 0);

    // A child that cannot be made is logged and left out, while the container itself is still
    // created. LowerCase gives two messages, one for its unknown type and one from the container.
    EXPECT_EQ(Child(owner, "Missing"), nullptr);
    EXPECT_EQ(log.Count("Widget [Missing] of [Strip] created failed."), 1u);
    EXPECT_EQ(log.Count("Unknown Widget type : [probe]"), 1u);
    EXPECT_EQ(log.Count("Widget [LowerCase] of [Strip] created failed."), 1u);
}

TEST_F(WidgetBase, AnchorsAndNamedRectangles)
{
    std::unique_ptr<Widget> box(CreateWidget(&manager, "Box", nullptr));
    auto* owner = static_cast<WidgetContainer*>(box.get());
    Widget* anchored = Child(owner, "Anchored");
    // Base 9 combines 1, the horizontal middle, with 8, the bottom edge. In a box of 100 by 60
    // that is the point 50, 60, and the offset of -20, -10 leads to 30, 50.
    EXPECT_EQ(anchored->GetRect().x, 30);
    EXPECT_EQ(anchored->GetRect().y, 50);
    EXPECT_TRUE(anchored->IsAutoPosition());

    Widget* named = Child(owner, "Named");
    EXPECT_EQ(named->GetRect().x, 1);
    EXPECT_EQ(named->GetRect().y, 2);
    EXPECT_EQ(named->GetRect().width, 30);

    // The rectangle starts at 0, 0, where the widget already is, so its size is ignored as well. A
    // widget in that corner needs Width and Height instead.
    Widget* sized = Child(owner, "SizedByRect");
    EXPECT_EQ(sized->GetRect().width, 0) << "a rectangle at the old position is not applied";
    EXPECT_EQ(sized->GetRect().height, 0);

    // A move of the owner re-places anchored children at the new anchor point.
    owner->SetRect({100, 100, 200, 80});
    // The anchor moves to 200, 180, and the offset is applied again: 180, 170. Named has no anchor
    // and simply keeps its 1, 2 from the owner's corner.
    EXPECT_EQ(anchored->GetRect().x, 100 + 100 - 20);
    EXPECT_EQ(anchored->GetRect().y, 100 + 80 - 10);
    EXPECT_EQ(named->GetRect().x, 101);
    EXPECT_EQ(named->GetRect().y, 102);
}

// Loop lists itself directly and once more through Inner. An item still being built is refused at
// any depth, since otherwise creation would never end; Plain, listed after the refused entry, is
// still made.
TEST_F(WidgetBase, ADefinitionListingItsOwnContainerIsSkipped)
{
    std::unique_ptr<Widget> loop(CreateWidget(&manager, "Loop", nullptr));
    auto* inner =
        static_cast<WidgetContainer*>(Child(static_cast<WidgetContainer*>(loop.get()), "Inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(Child(inner, "Plain"), nullptr);
    EXPECT_EQ(Child(inner, "Loop"), nullptr);
    EXPECT_EQ(log.Count("Widget [Loop] of [Loop] created failed."), 1u);
    EXPECT_EQ(log.Count("Widget [Loop] of [Inner] created failed."), 1u);
}

TEST_F(WidgetBase, HooksAreSharedByNameOrMadeByType)
{
    std::unique_ptr<Widget> hooked(CreateWidget(&manager, "Hooked", nullptr));
    // Asking for the same name again yields the same hook object, which is how the test gets hold
    // of the one the widget uses.
    auto* shared = static_cast<RecordingHook*>(GetWidgetHook(&manager, "shared"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(hooked->GetHook(), shared);
    EXPECT_TRUE(shared->IsPlaying()) << "its item says Active";
    EXPECT_EQ(shared->GetName(), "shared");

    std::unique_ptr<Widget> both(CreateWidget(&manager, "Both", nullptr));
    auto* own = static_cast<RecordingHook*>(both->GetHook());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared) << "HookType wins over Hook";
    EXPECT_TRUE(own->IsPlaying()) << "a hook made by type is played by its widget";
    // Only the first widget is left on the shared hook. Both has the two keys, and the hook from
    // HookType replaces the named one.
    EXPECT_EQ(shared->attached, 1) << "taken off the second widget again";

    own->updateResult = 42;
    // A nonzero result of the hook becomes the result of the widget's own update.
    EXPECT_EQ(both->OnUpdate(nullptr, 0, 0, 0.05f), 42);
    // Release tells the hook, detaches it and clears the widget's pointer, so the next update
    // returns 0. The counters are read afterwards, so the hook object has to outlast the call.
    both->Release();
    EXPECT_EQ(own->released, 1);
    EXPECT_EQ(own->attached, 0);
    EXPECT_EQ(both->GetHook(), nullptr);
    EXPECT_EQ(both->OnUpdate(nullptr, 0, 0, 0.05f), 0);
}

// The low two bits of the base choose the horizontal place and the next two the vertical one: none
// is the near edge, the first bit the middle, the second the far edge, and both together the
// middle again. Halves are cut off: 10 + 101 / 2 = 60 and 20 + 61 / 2 = 50.
TEST(WidgetAnchor, PointsOfTheOwner)
{
    WidgetContainer owner;
    owner.SetRect({10, 20, 101, 61});
    struct Case {
        int base, x, y;
    } cases[] = {{0, 10, 20}, {1, 60, 20}, {2, 111, 20}, {3, 60, 20},
                 {4, 10, 50}, {8, 10, 81}, {12, 10, 50}, {10, 111, 81}};
    for (const Case& c : cases) {
        point anchor = Widget::GetAnchorPoint(&owner, c.base);
        EXPECT_EQ(anchor.x, c.x) << c.base;
        EXPECT_EQ(anchor.y, c.y) << c.base;
    }
    EXPECT_EQ(Widget::GetAnchorPoint(nullptr, 10).x, 0);
}

// Script expressions can ask for positions at the ends of the int range; a widget holds them
// within kMaxCoordinate, so that moving it and its owner never overflows.
TEST(WidgetAnchor, PositionsAtTheEndsOfTheRangeAreHeldWithinReach)
{
    const int most = Widget::kMaxCoordinate;
    WidgetContainer owner;
    owner.SetRect({10, 20, INT32_MAX, INT32_MAX});
    EXPECT_EQ(owner.GetRect().width, most);
    // The anchor itself is not held back; it is the owner's left edge plus the already limited
    // width.
    EXPECT_EQ(Widget::GetAnchorPoint(&owner, 10).x, 10 + most);

    auto* child = new WidgetContainer;
    owner.AddChild(child);
    child->SetRect({INT32_MIN, INT32_MIN, 5, 5});
    EXPECT_EQ(child->GetRect().x, -most);
    // The offset is taken from the limited position and the owner's left edge at 10, so it may go
    // slightly beyond the limit.
    EXPECT_EQ(child->GetOffset().x, -most - 10);
    child->SetPositionBase(10, INT32_MAX, 1);
    // Here the limit applies to the offset, not to the sum: the anchor at 10 + most plus an offset
    // of most. The limit must be small enough for such sums to fit in an int.
    EXPECT_EQ(child->GetRect().x, 10 + 2 * most);
    child->SetPositionBase(0, INT32_MIN, 0);
    EXPECT_EQ(child->GetRect().x, 10 - most);

    owner.SetRect({INT32_MIN, 20, 5, 5});
    EXPECT_EQ(owner.GetRect().x, -most);
}

TEST(WidgetFlags, OnlyRealChangesMarkDirty)
{
    // A new widget is visible and enabled with an empty rectangle at 0, 0, so setting these values
    // again changes nothing. The mark is cleared before each step, so that it can come from that
    // step alone.
    Probe probe;
    probe.SetDirty(false);
    probe.SetVisible(true);
    probe.SetEnabled(true);
    EXPECT_FALSE(probe.IsDirty());
    probe.SetStatic(true);
    EXPECT_TRUE(probe.IsDirty());
    probe.SetDirty(false);
    probe.SetRect({0, 0, 0, 0});
    EXPECT_FALSE(probe.IsDirty());
    probe.SetRect({0, 0, 1, 0});
    EXPECT_TRUE(probe.IsDirty());
}

TEST_F(WidgetBase, LayerFollowsTheViewAndLaysOutOnPush)
{
    TestTarget target;
    rectangle view = {0, 0, 200, 100};
    target.Create(nullptr, &manager, false, &view);
    auto* layer = new WidgetLayer;
    // The push lays the layer out from the item of this name, so the name has to be known by then.
    layer->SetName("Layer");
    target.PushLayer(layer);
    EXPECT_TRUE(layer->FollowsView());
    EXPECT_EQ(layer->GetRect().width, 200);
    Widget* follower = Child(layer, "Follower");
    ASSERT_NE(follower, nullptr);
    // Base 10 is the bottom right corner, so the offset of -5, -5 gives 195, 95 in a view of 200
    // by 100, and 295, 145 once the view has grown to 300 by 150.
    EXPECT_EQ(follower->GetRect().x, 195);
    EXPECT_EQ(follower->GetRect().y, 95);

    rectangle larger = {0, 0, 300, 150};
    target.SetViewRect(&larger);
    EXPECT_EQ(layer->GetRect().width, 300);
    EXPECT_EQ(follower->GetRect().x, 295);
    EXPECT_EQ(follower->GetRect().y, 145);
}

} // namespace
