/*
 * Checks the widget hooks, the objects attached to a widget that get its updates and button
 * presses and may answer them. One group of tests calls a probe widget directly, with an engine
 * clock the test advances; the other lets a layer and render target drive hooks that the script
 * attached. Timed hooks report or pulse while playing, the mover and dragger change the widget's
 * rectangle, and a chain asks one hook after another. A hook's script name gives a shared
 * instance, and a nonzero update result is an id to report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/extensions/widget_button_flash.h"
#include "render_engine/extensions/widget_dragger.h"
#include "render_engine/extensions/widget_events.h"
#include "render_engine/extensions/widget_hook_chain.h"
#include "render_engine/extensions/widget_mover.h"
#include "render_engine/extensions/widget_pulser.h"
#include "render_engine/extensions/widget_timeout.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/core/log_capture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::LogCapture;
using TestSupport::Probe;

namespace {

// Named hooks with and without Active, to tell a started hook from a waiting one. tiny and garbled
// try an interval that is no whole millisecond and one that is no number; loop and loopBack name
// each other.
const char kScript[] = R"({
    "WidgetHook": {
        "timeout": { "Type": "Timeout", "Seconds": 2, "Active": 1 },
        "idle": { "Type": "Timeout", "Seconds": 2 },
        "quarter": { "Type": "Pulser", "Interval": 0.25, "Active": 1 },
        "tiny": { "Type": "Pulser", "Interval": 0.0015 },
        "garbled": { "Type": "Pulser", "Interval": "soon" },
        "flash": { "Type": "ButtonFlash", "Interval": 0.5, "Active": 1 },
        "mover": { "Type": "Mover", "Active": 1 },
        "dragger": { "Type": "Dragger", "Active": 1 },
        "stopped": { "Type": "Dragger" },
        "rightOnly": { "Type": "Dragger", "DragByLButton": 0, "DragByRButton": 1,
                       "Active": 1 },
        "chain": { "Type": "HookChain", "Hook1": "timeout", "Hook2Type": "Recorder" },
        "byType": { "Type": "HookChain", "Hook1Type": "Timeout", "Hook1": "",
                    "Hook2Type": "Nothing" },
        "loop": { "Type": "HookChain", "Hook1": "loopBack" },
        "loopBack": { "Type": "HookChain", "Hook1": "loop" }
    }
})";

// Counts the calls a chain passes on.
class RecordingHook : public WidgetHook {
public:
    static WidgetHook* Make() { return new RecordingHook; }
    // Zero means nothing to report, so a chain's caller gets no id from this hook.
    int OnUpdate(Widget*, ITarget*, int, int, float) override { return ++updates, 0; }
    bool OnLButton(Widget*, bool, int, int) override { return ++presses, true; }
    int updates = 0, presses = 0;
};

// Engine time and view size are set by the test.
class ClockTarget : public TestSupport::TestTarget {
public:
    float GetTime() override { return now; }
    point GetViewSize() override { return view; }
    float now = 0;
    point view = {200, 100};
};

struct TargetLog {
    std::vector<std::string> texts;
    static int Record(void* self, const char*, int level, const char* text)
    {
        static_cast<TargetLog*>(self)->texts.push_back(std::to_string(level) + " " + text);
        return 0;
    }
};

class WidgetHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Attached before the script is loaded, so messages from creating hooks are caught as
        // well.
        log.Attach(manager);
        RegisterBuiltinTypes(manager);
        manager.RegisterHookType("Recorder", RecordingHook::Make);
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
        target.SetLogCallback(&targetLog, TargetLog::Record);
        widget.SetId(7);
        widget.SetRect({10, 10, 40, 20});
    }
    void TearDown() override { widget.Release(); }

    // Finds the hook by its script name and checks its class. Asked for twice, a name gives the
    // same object, with the state left by earlier use. EXPECT is used because the ASSERT macros
    // need a function returning void.
    template <class Hook> Hook* Named(const char* name)
    {
        Hook* hook = dynamic_cast<Hook*>(GetWidgetHook(&manager, name));
        EXPECT_NE(hook, nullptr) << name;
        return hook;
    }
    // One frame of dt seconds with the mouse at (x, y).
    int Frame(float dt, int x = NoPosition, int y = NoPosition)
    {
        // Moves the clock by the same dt that is passed on, so hooks that read the engine time and
        // hooks that add up dt agree.
        target.now += dt;
        return widget.OnUpdate(&target, x, y, dt);
    }
    point Corner() const { return {widget.GetRect().x, widget.GetRect().y}; }

    ResourceManager manager;
    LogCapture log;
    ClockTarget target;
    TargetLog targetLog;
    Probe widget;
};

TEST_F(WidgetHooks, TypeNamesMakeTheirClassesPlayingOnlyWhereTheClassStartsSo)
{
    struct Case {
        const char* type;
        bool playing;
    };
    for (Case c : {Case{"ButtonFlash", false}, Case{"Dragger", false}, Case{"Events", true},
                   Case{"HookChain", true}, Case{"Mover", false}, Case{"Pulser", false},
                   Case{"Timeout", false}}) {
        // Made by type, without a script definition, so IsPlaying shows the state the class starts
        // in.
        WidgetHook* hook = CreateWidgetHook(&manager, c.type);
        ASSERT_NE(hook, nullptr) << c.type;
        EXPECT_EQ(hook->IsPlaying(), c.playing) << c.type;
    }
    EXPECT_NE(dynamic_cast<WidgetDragger*>(CreateWidgetHook(&manager, "Dragger")), nullptr);
    EXPECT_NE(dynamic_cast<WidgetMover*>(CreateWidgetHook(&manager, "Mover")), nullptr);
}

TEST_F(WidgetHooks, TimeoutReportsTheIdOnceWhenItsSecondsHaveAccumulated)
{
    widget.AttachHook(Named<WidgetTimeout>("timeout"));
    std::vector<int> reports;
    for (int frame = 0; frame < 6; ++frame)
        reports.push_back(Frame(0.5f));
    // Four frames of 0.5 s make the 2 s: the fourth returns the id 7, and the hook has stopped by
    // then, so no report follows.
    EXPECT_EQ(reports, (std::vector<int>{0, 0, 0, 7, 0, 0}));
    EXPECT_FALSE(widget.GetHook()->IsPlaying());

    widget.GetHook()->Play(); // a new count from zero
    EXPECT_EQ(Frame(1.5f), 0);
    EXPECT_EQ(Frame(0.5f), 7);
}

TEST_F(WidgetHooks, TimeoutCountsEngineTimeOncePerFrameWhenShared)
{
    Probe other;
    other.SetId(9);
    WidgetTimeout* hook = Named<WidgetTimeout>("timeout");
    // One hook on two widgets is updated twice a frame. Adding dt on each call would reach 3 s and
    // report; the clock has moved by 1.5 s.
    widget.AttachHook(hook);
    other.AttachHook(hook);
    int first = 0, second = 0;
    for (int frame = 0; frame < 3; ++frame) {
        first = Frame(0.5f);
        second = other.OnUpdate(&target, NoPosition, NoPosition, 0.5f);
    }
    EXPECT_EQ(first + second, 0) << "1.5 s have passed, not 3";
    other.Release();
}

TEST_F(WidgetHooks, TimeoutWithoutActiveWaitsForPlay)
{
    widget.AttachHook(Named<WidgetTimeout>("idle"));
    EXPECT_EQ(Frame(5), 0);
}

TEST_F(WidgetHooks, PulserIntervalIsTruncatedMilliseconds)
{
    EXPECT_EQ(Named<WidgetPulser>("quarter")->GetIntervalMs(), 250u);
    // 0.0015 s is 1.5 ms, cut to 1. Text that is no number leaves the default of 1000.
    EXPECT_EQ(Named<WidgetPulser>("tiny")->GetIntervalMs(), 1u);
    EXPECT_EQ(Named<WidgetPulser>("garbled")->GetIntervalMs(), 1000u);
}

// At namespace scope because the tick source is a lambda without captures, which can't reach a
// test's local variables.
uint32_t fakeTicks = 0;

TEST_F(WidgetHooks, PulserKeepsItsBoundariesOnTheGridOfTheFirstPulse)
{
    WidgetPulser* pulser = Named<WidgetPulser>("quarter");
    pulser->SetTickSource([] { return fakeTicks; });
    fakeTicks = UINT32_MAX - 100; // the tick count wraps during the test
    // Play comes after the source and the start tick are set, so the grid begins at this tick.
    pulser->Play();
    widget.AttachHook(pulser);
    std::vector<int> pulses;
    // Unsigned addition wraps: at 249 the tick is 148, smaller than the start, and the elapsed
    // time must still come out as 249. The boundaries are 250, 500 and 750.
    for (uint32_t at : {249u, 260u, 499u, 505u, 760u}) {
        fakeTicks = UINT32_MAX - 100 + at;
        Frame(0.1f);
        pulses.push_back(pulser->GetPulses());
    }
    // A late pulse at 260 ms leaves the next boundary at 500 ms, not at 510 ms.
    EXPECT_EQ(pulses, (std::vector<int>{0, 1, 1, 2, 3}));
}

TEST_F(WidgetHooks, MoverTravelsBetweenWayPointsAndStopsAtTheLast)
{
    WidgetMover* mover = Named<WidgetMover>("mover");
    EXPECT_FALSE(mover->IsPlaying()) << "no way-points yet";
    // The third argument is how long the way to that point takes, not a time since the start. The
    // last leg lasts 2 s, so after 1 + 1 s the widget is halfway, at y 30, and it arrives after 3
    // s.
    mover->AddWayPoint(0, 0, 0);
    mover->AddWayPoint(100, 0, 1.0f);
    mover->AddWayPoint(100, 60, 2.0f);
    mover->Play();
    widget.AttachHook(mover);
    EXPECT_EQ(Corner().x, 10) << "Play does not place the widget";
    struct Step {
        float dt;
        int x, y;
        bool playing;
    };
    for (Step step : {Step{0.5f, 50, 0, true}, Step{0.5f, 100, 0, true}, Step{1.0f, 100, 30, true},
                      Step{1.0f, 100, 60, false}, Step{1.0f, 100, 60, false}}) {
        Frame(step.dt);
        EXPECT_EQ(Corner().x, step.x) << target.now;
        EXPECT_EQ(Corner().y, step.y) << target.now;
        EXPECT_EQ(mover->IsPlaying(), step.playing) << target.now;
    }
    EXPECT_EQ(widget.GetRect().width, 40);
}

TEST_F(WidgetHooks, MoverMovesTheOwnerSoThatTheWidgetCornerLands)
{
    WidgetContainer owner;
    owner.SetRect({0, 0, 100, 100});
    Probe* child = new Probe;
    owner.AddChild(child);
    child->SetRect({20, 30, 10, 10});
    auto* mover = dynamic_cast<WidgetMover*>(CreateWidgetHook(&manager, "Mover"));
    ASSERT_NE(mover, nullptr);
    // The owner is moved by the distance the child's corner is short of the target. The child goes
    // from x 20 to 60, so the owner goes from 0 to 40 and carries it along.
    mover->SetMoveParent(true);
    mover->AddWayPoint(20, 30, 0);
    mover->AddWayPoint(60, 30, 1.0f);
    mover->Play();
    child->AttachHook(mover);
    // Frame drives the other widget, so the clock is set by hand before the child is updated.
    target.now = 1;
    child->OnUpdate(&target, NoPosition, NoPosition, 1);
    EXPECT_EQ(child->GetRect().x, 60);
    EXPECT_EQ(owner.GetRect().x, 40);
}

TEST_F(WidgetHooks, MoverWithoutWayPointsLogsAndStops)
{
    WidgetMover* mover = Named<WidgetMover>("mover");
    mover->AddWayPoint(0, 0, 0);
    mover->AddWayPoint(100, 0, 1.0f);
    mover->Play();
    // Play needs way-points to start, so they are removed afterwards to reach an update without
    // any.
    mover->ClearWayPoints();
    widget.AttachHook(mover);
    Frame(0.5f);
    EXPECT_EQ(targetLog.texts, (std::vector<std::string>{"2 Invalid position [1]."}));
    EXPECT_FALSE(mover->IsPlaying());
    EXPECT_EQ(Corner().x, 10);
}

TEST_F(WidgetHooks, DraggerFollowsTheMouseWithTheGrabOffsetInsideTheView)
{
    widget.AttachHook(Named<WidgetDragger>("dragger"));
    // The widget's corner is at 10,10, so the grab offset is 20,30, and every later mouse position
    // has it taken off.
    EXPECT_TRUE(widget.GetHook()->OnLButton(&widget, true, 30, 40));
    struct Case {
        int mouseX, mouseY, cornerX, cornerY;
    };
    // The corner is held from 0 to the view's size less 10, here 190 and 90, so part of the widget
    // stays in view. 50,60 gives 30,30; 5,10 would give -15,-20 and gives 0,0.
    for (Case c : {Case{50, 60, 30, 30}, Case{5, 10, 0, 0}, Case{500, 500, 190, 90},
                   Case{NoPosition, NoPosition, 0, 0}, Case{120, 31, 100, 1}}) {
        Frame(0.1f, c.mouseX, c.mouseY);
        EXPECT_EQ(Corner().x, c.cornerX) << c.mouseX << "," << c.mouseY;
        EXPECT_EQ(Corner().y, c.cornerY) << c.mouseX << "," << c.mouseY;
    }
    EXPECT_TRUE(widget.GetHook()->OnLButton(&widget, false, 120, 31));
    // Without the release this would move the corner to 130,20.
    Frame(0.1f, 150, 50);
    EXPECT_EQ(Corner().x, 100) << "released";
}

TEST_F(WidgetHooks, DraggerAnswersPressesOnlyWhilePlayingAndForEnabledButtons)
{
    WidgetDragger* stopped = Named<WidgetDragger>("stopped");
    widget.AttachHook(stopped);
    EXPECT_FALSE(stopped->OnLButton(&widget, true, 30, 40));
    Frame(0.1f, 80, 80);
    EXPECT_EQ(Corner().x, 10);

    WidgetDragger* right = Named<WidgetDragger>("rightOnly");
    widget.AttachHook(right);
    // The left button is switched off for this dragger, so the press is refused and no drag
    // starts; the right button then does the same job.
    EXPECT_FALSE(right->OnLButton(&widget, true, 30, 40));
    EXPECT_FALSE(right->IsDragging());
    EXPECT_TRUE(right->OnRButton(&widget, true, 30, 40));
    Frame(0.1f, 40, 40);
    EXPECT_EQ(Corner().x, 20);
}

TEST_F(WidgetHooks, DraggerNotifiesStartMoveAndEnd)
{
    WidgetDragger* dragger = Named<WidgetDragger>("dragger");
    widget.AttachHook(dragger);
    std::vector<std::string> calls;
    dragger->SetOnDragStart(&calls, [](void* o, WidgetDragger*, Widget*) {
        static_cast<std::vector<std::string>*>(o)->push_back("start");
    });
    dragger->SetOnDragEnd(&calls, [](void* o, WidgetDragger*, Widget*) {
        static_cast<std::vector<std::string>*>(o)->push_back("end");
    });
    // The move callback gets the mouse position: 25,26, while the corner is at 15,16.
    dragger->SetOnDragMove(&calls, [](void* o, WidgetDragger*, Widget*, int x, int y) {
        static_cast<std::vector<std::string>*>(o)->push_back(std::to_string(x) + "," +
                                                             std::to_string(y));
    });
    dragger->OnLButton(&widget, true, 20, 20);
    dragger->OnLButton(&widget, true, 20, 20); // still held: no second start
    Frame(0.1f, 25, 26);
    dragger->OnLButton(&widget, false, 25, 26);
    Frame(0.1f, 30, 30);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "25,26", "end"}));
}

TEST_F(WidgetHooks, ButtonFlashTogglesTheHoverLookOnlyWhileTheMouseIsAway)
{
    WidgetButtonFlash* flash = Named<WidgetButtonFlash>("flash");
    widget.AttachHook(flash);
    // Four frames of 0.25 s are two intervals: on after the first, off after the second.
    for (int frame = 0; frame < 4; ++frame)
        Frame(0.25f);
    EXPECT_EQ(widget.events, (std::vector<std::string>{"enter", "leave"}));
    Frame(0.25f); // half an interval away before the mouse comes
    for (int frame = 0; frame < 12; ++frame)
        Frame(0.25f, 15, 15); // over the widget for 3 s: no toggles, and the clock stands
    EXPECT_EQ(widget.events.size(), 2u);
    // Away again, only the frame's own time counts on top of the half interval from before.
    Frame(0.125f);
    EXPECT_EQ(widget.events.size(), 2u) << "the hovered time does not count";
    Frame(0.125f);
    EXPECT_EQ(widget.events.size(), 3u);
    EXPECT_TRUE(flash->IsLit());
    Frame(0.25f);
    EXPECT_EQ(widget.events.size(), 3u);
    flash->Stop();
    // Together with the 0.25 s before, this would be enough to switch the look off if the hook
    // were still playing.
    Frame(1);
    EXPECT_TRUE(flash->IsLit()) << "Stop freezes the look";
}

TEST_F(WidgetHooks, ChainReportsTheFirstHooksIdWithoutAskingTheSecond)
{
    WidgetHookChain* chain = Named<WidgetHookChain>("chain");
    ASSERT_EQ(chain->GetHook1(), GetWidgetHook(&manager, "timeout"));
    auto* second = dynamic_cast<RecordingHook*>(chain->GetHook2());
    ASSERT_NE(second, nullptr);
    widget.AttachHook(chain);
    // The first hook returns 0, so the second is asked; half a second later the first returns 7
    // and the chain ends there.
    EXPECT_EQ(Frame(1.5f), 0);
    EXPECT_EQ(Frame(0.5f), 7);
    EXPECT_EQ(second->updates, 1) << "asked only in the first frame";

    // The timeout doesn't answer presses, so this one reaches the second hook, whose true is
    // passed back.
    EXPECT_TRUE(chain->OnLButton(&widget, true, 0, 0));
    EXPECT_EQ(second->presses, 1);
    chain->Stop();
    EXPECT_FALSE(chain->OnLButton(&widget, true, 0, 0));
    EXPECT_EQ(Frame(0.5f), 0);
    EXPECT_EQ(second->presses + second->updates, 2);
}

TEST_F(WidgetHooks, ChainMakesHooksByTypeAndLeavesUnknownOnesEmpty)
{
    WidgetHookChain* chain = Named<WidgetHookChain>("byType");
    auto* timeout = dynamic_cast<WidgetTimeout*>(chain->GetHook1());
    ASSERT_NE(timeout, nullptr);
    EXPECT_FALSE(timeout->IsPlaying()) << "the chain does not play what it creates";
    EXPECT_EQ(chain->GetHook2(), nullptr);
    EXPECT_EQ(log.Count("Unknown WidgetHook type : [Nothing]"), 1u);
}

TEST_F(WidgetHooks, ChainsNamingEachOtherEndInsteadOfRecursing)
{
    WidgetHookChain* loop = Named<WidgetHookChain>("loop");
    auto* back = dynamic_cast<WidgetHookChain*>(loop->GetHook1());
    ASSERT_NE(back, nullptr);
    // The link back to loop is left empty, so the calls end here.
    EXPECT_EQ(back->GetHook1(), nullptr);
    EXPECT_EQ(log.Count("Hook chain [loop] contains itself."), 1u);
}

TEST_F(WidgetHooks, EventsPassCallsWhilePlayingButUpdatesAlways)
{
    auto* events = dynamic_cast<WidgetEvents*>(CreateWidgetHook(&manager, "Events"));
    ASSERT_NE(events, nullptr);
    std::vector<std::string> calls;
    // The update callback's result becomes the widget's, here its id 7.
    events->onUpdate = {&calls, [](void* o, Widget* w, ITarget*, int x, int, float) {
                            static_cast<std::vector<std::string>*>(o)->push_back("update " +
                                                                                 std::to_string(x));
                            return w->GetId();
                        }};
    events->onLButton = {&calls, [](void* o, Widget*, bool down, int, int) {
                             static_cast<std::vector<std::string>*>(o)->push_back("press");
                             return down;
                         }};
    widget.AttachHook(events);
    EXPECT_EQ(Frame(0.1f, 3), 7);
    EXPECT_TRUE(widget.GetHook()->OnLButton(&widget, true, 0, 0));
    EXPECT_FALSE(widget.GetHook()->OnRButton(&widget, true, 0, 0)) << "no callback";
    events->Stop();
    EXPECT_FALSE(widget.GetHook()->OnLButton(&widget, true, 0, 0));
    EXPECT_EQ(Frame(0.1f, 4), 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"update 3", "press", "update 4"}));
}

// Grip names a hook type and gets a dragger made for it; Ticker names a hook defined in the
// script.
const char kLayerScript[] = R"({
    "Widget": {
        "Main": { "Widgets": ["Grip", "Ticker"] },
        "Grip": { "Type": "Plain", "Rect": "10, 10, 40, 40", "HookType": "Dragger" },
        "Ticker": { "Type": "Plain", "ID": 9, "Rect": "0, 80, 5, 5", "Hook": "timeout" }
    },
    "WidgetHook": { "timeout": { "Type": "Timeout", "Seconds": 2, "Active": 1 } }
})";

// A widget with no behaviour of its own: everything it is told goes to its hook.
class Plain : public Widget {
public:
    static Widget* Make() { return new Plain; }
    // Nothing is drawn; the dirty flag is cleared as after a real draw.
    void Draw(ITarget*) override { SetDirty(false); }
};

// Hooks on widgets of a layer, driven by the mouse and the frame clock of a render target.
class DrivenHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterBuiltinTypes(manager);
        // The type has to be known before the layer's widgets are made from the script.
        manager.RegisterWidgetType("Plain", Plain::Make);
        ASSERT_TRUE(manager.LoadScript(kLayerScript, sizeof kLayerScript - 1));
        rectangle view = {0, 0, 200, 100};
        target.Create(nullptr, &manager, false, &view);
        layer = new WidgetLayer;
        layer->SetName("Main");
        layer->SetClickCallback(&clicks, [](void* self, WidgetLayer*, int id) {
            static_cast<std::vector<int>*>(self)->push_back(id);
            return true;
        });
        target.PushLayer(layer);
        grip = layer->GetFirstChild();
    }
    void Frame(int x, int y, bool left)
    {
        target.MoveTo(x, y);
        target.left = left;
        target.Update(0.05f);
    }

    ResourceManager manager;
    TestSupport::TestTarget target;
    WidgetLayer* layer = nullptr;
    Widget* grip = nullptr;
    std::vector<int> clicks;
};

TEST_F(DrivenHooks, DraggerByTypeDragsItsWidgetWithTheMouseAndKeepsItInTheView)
{
    ASSERT_NE(dynamic_cast<WidgetDragger*>(grip->GetHook()), nullptr);
    EXPECT_TRUE(grip->GetHook()->IsPlaying()) << "played by the widget";
    Frame(30, 40, false);
    // The press at 30,40 on the corner 10,10 sets an offset of 20,30: 100,80 then gives 80,50.
    Frame(30, 40, true);
    Frame(100, 80, true);
    EXPECT_EQ(grip->GetRect().x, 80);
    EXPECT_EQ(grip->GetRect().y, 50);
    Frame(500, -50, true); // beyond the view while the button is held
    EXPECT_EQ(grip->GetRect().x, 190);
    EXPECT_EQ(grip->GetRect().y, 0);
    // Followed by a frame elsewhere: had the drag gone on, the corner would be at 0,0.
    Frame(150, 60, false);
    Frame(20, 20, false);
    EXPECT_EQ(grip->GetRect().x, 190) << "the drag ends with the release";
    EXPECT_EQ(grip->GetRect().width, 40);
}

TEST_F(DrivenHooks, TimeoutMakesItsLayerReportTheWidgetOnce)
{
    for (int frame = 0; frame < 39; ++frame)
        Frame(NoPosition, NoPosition, false);
    EXPECT_TRUE(clicks.empty()) << "1.95 s";
    // 39 * 0.05 s is just short of 2 s. The 60 frames after it reach 4.95 s, long enough for a
    // second report if the hook started again.
    for (int frame = 0; frame < 60; ++frame)
        Frame(NoPosition, NoPosition, false);
    EXPECT_EQ(clicks, std::vector<int>{9});
}

} // namespace
