/*
 * Checks how sliders read their keys, turn a mouse position into a value and draw the thumb at
 * that value. The first two script sliders live in the fixture's layer and get mouse frames
 * through it; others are created by name or built in the test and called directly. Value and thumb
 * use the same track: the value is the range's start plus the range times the covered share of the
 * track, and the thumb's centre goes where that share ends. A press starts a drag, moves count
 * during it, and the release ends it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "render_engine/core/animation.h"
#include "render_engine/extensions/slider.h"
#include "render_engine/widgets/skin_factory.h"
#include "tests/render_engine/widgets/canvas_layer_fixture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::TestTexture;

namespace {

constexpr Pixel kBlack = 0x0000, kBar = 0x8410, kKnob = 0xF800, kKnobFrame = 0x001F;

// Only Horizontal and Vertical belong to Main; the definitions after them stay out of the layer
// until a test asks for them by name.
const char kScript[] = R"({
    "Sprite": { "knob": { "Texture": "red", "Hotspot": "2,2" } },
    "Animation": { "knobAni": { "Texture": "blue", "Frames": 1, "HotSpot": "2,2" } },
    "Rect": { "rcTrack": "10, 2, 100, 6" },
    "Widget": {
        "Main": { "Sprite": "black", "TileMode": 3, "Widgets": ["Horizontal", "Vertical"] },
        "Horizontal": { "Type": "Slider", "ID": 5, "Sprite": "bar", "Left": 20, "Top": 20,
                        "SliderSprite": "knob" },
        "Vertical": { "Type": "Slider", "ID": 6, "Left": 230, "Top": 10, "Width": 16,
                      "Height": 100, "SliderVertical": true, "SliderRect": "2, 10, 12, 80",
                      "SliderRange": "0, 40", "SliderSprite": "knob",
                      "SliderAnimation": "knobAni" },
        "Shifted": { "Type": "Slider", "SliderRange": "50, 150", "SliderValue": 20 },
        "Clamped": { "Type": "Slider", "SliderValue": 170 },
        "RangeOnly": { "Type": "Slider", "Sprite": "bar", "Left": 20, "Top": 40,
                       "SliderRange": "50, 150", "SliderSprite": "knob" },
        "HalfRange": { "Type": "Slider", "SliderRange": "20, x" },
        "OneBound": { "Type": "Slider", "SliderRange": "10" },
        "NoThumb": { "Type": "Slider", "SliderSprite": "nothing" },
        "TrackNamed": { "Type": "Slider", "Width": 200, "Height": 10, "SliderRect": "rcTrack" },
        "TrackExpr": { "Type": "Slider", "Width": 200, "Height": 10,
                       "SliderRect": "Width/4, 2, Width/2, Height-4" },
        "TrackFlat": { "Type": "Slider", "Width": 200, "Height": 10, "SliderRect": "5,0,0,10" },
        "TrackThree": { "Type": "Slider", "Width": 200, "Height": 10, "SliderRect": "1,2,3" },
        "TrackBroken": { "Type": "Slider", "Width": 200, "Height": 10,
                         "SliderRect": "1, 2, 3*, 4" },
        "TrackAbsent": { "Type": "Slider", "Width": 200, "Height": 10 }
    }
})";

class SliderTest : public TestSupport::CanvasLayerTest {
protected:
    void SetUp() override
    {
        // Without a size of its own Horizontal takes the bar's 200x10, which the expected values
        // rely on; a thumb picture is 5x5 with its hotspot in the middle at 2,2.
        Build(kScript, sizeof kScript - 1,
              {{"black", {16, 16, kBlack}},
               {"bar", {200, 10, kBar}},
               {"red", {5, 5, kKnob}},
               {"blue", {5, 5, kKnobFrame}}},
              256, 160);
        horizontal = static_cast<Slider*>(layer->FindChild(5));
        vertical = static_cast<Slider*>(layer->FindChild(6));
        ASSERT_TRUE(horizontal && vertical);
    }
    // A slider made from a definition outside the layer; deleted with the fixture.
    Slider* Load(const char* name)
    {
        Widget* widget = CreateWidget(&manager, name, nullptr);
        // Takes ownership before the cast, so the widget is freed even if it turns out not to be a
        // Slider and the result is null.
        loose.emplace_back(widget);
        return dynamic_cast<Slider*>(widget);
    }
    // The centre of the 5-pixel thumb of the given colour.
    point ThumbAt(Pixel colour)
    {
        // The hotspot is at 2,2, so the picture's corner plus 2 is the point the slider placed it
        // at.
        rectangle extent = Extent(colour);
        EXPECT_EQ(extent.width, 5);
        return {extent.x + 2, extent.y + 2};
    }

    Slider *horizontal = nullptr, *vertical = nullptr;
    // Members of a derived class are destroyed before those of its base, so these widgets go
    // before the manager they were made from.
    std::vector<std::unique_ptr<Widget>> loose;
};

TEST_F(SliderTest, ScriptKeysGiveRangeValueThumbAndTrack)
{
    EXPECT_FALSE(horizontal->IsStatic()) << "sliders take the mouse, unlike images";
    EXPECT_EQ(horizontal->GetRect().width, 200) << "the background gives the size";
    EXPECT_FALSE(horizontal->IsVertical());
    EXPECT_EQ(horizontal->GetRangeMin(), 0);
    EXPECT_EQ(horizontal->GetRangeMax(), 100);
    EXPECT_EQ(horizontal->GetThumb(), manager.GetSprite("knob"));

    EXPECT_TRUE(vertical->IsVertical());
    EXPECT_EQ(vertical->GetRangeMax(), 40);
    EXPECT_EQ(vertical->GetThumb(), static_cast<Sprite*>(manager.GetAnimation("knobAni")))
        << "the animation wins";

    Slider* shifted = Load("Shifted");
    ASSERT_TRUE(shifted);
    EXPECT_EQ(shifted->GetValue(), 50) << "a value below the new range is raised to its start";
    EXPECT_EQ(Load("Clamped")->GetValue(), 100);
    EXPECT_EQ(Load("HalfRange")->GetRangeMin(), 0) << "only a complete range counts";
    EXPECT_EQ(Load("OneBound")->GetRangeMax(), 100);
    EXPECT_EQ(Load("NoThumb")->GetThumb(), nullptr);
}

TEST_F(SliderTest, TrackIsANamedRectangleFourExpressionsOrTheWholeWidget)
{
    struct Case {
        const char* name;
        rectangle area;
    };
    // The expressions see the widget's own size: 200 / 4 = 50, 200 / 2 = 100 and 10 - 4 = 6. A
    // zero width, a missing fourth number or a broken expression gives the whole 200x10 widget.
    for (Case c : {Case{"TrackNamed", {10, 2, 100, 6}}, Case{"TrackExpr", {50, 2, 100, 6}},
                   Case{"TrackFlat", {0, 0, 200, 10}}, Case{"TrackThree", {0, 0, 200, 10}},
                   Case{"TrackBroken", {0, 0, 200, 10}}, Case{"TrackAbsent", {0, 0, 200, 10}}}) {
        Slider* slider = Load(c.name);
        ASSERT_TRUE(slider) << c.name;
        const rectangle area = slider->TrackArea();
        EXPECT_EQ(area.x, c.area.x) << c.name;
        EXPECT_EQ(area.y, c.area.y) << c.name;
        EXPECT_EQ(area.width, c.area.width) << c.name;
        EXPECT_EQ(area.height, c.area.height) << c.name;
    }
}

TEST_F(SliderTest, DraggingSetsTheValueFromTheMouseWithinTheTrackEnds)
{
    struct Case {
        bool vertical;
        int rangeMin, rangeMax;
        rectangle track;
        int mouse; // x for a horizontal slider, y for a vertical one
        int value;
    };
    // Horizontal sliders lie at (20, 20, 200, 10), vertical ones at (230, 10, 16, 100).
    const rectangle none = {0, 0, 0, 0};
    // At x 70 the mouse is 50 into a track of 200, so the value is 25; at 219 it is 199 * 100 /
    // 200, truncated to 99. The full int range needs arithmetic wider than int: half of 4294967295
    // is 2147483647 when truncated, and added to INT_MIN gives -1. Vertical y 40 is 20 into a
    // track of 80, which gives a quarter of 40.
    const Case cases[] = {
        {false, 0, 100, none, 70, 25},
        {false, 0, 100, none, 20, 0},
        {false, 0, 100, none, 219, 99},
        {false, 0, 100, none, 220, 100},
        {false, 0, 100, none, 400, 100},
        {false, 0, 100, none, -500, 0},
        {false, 30, 30, none, 150, 30},
        {false, 30, 30, none, 400, 30},
        {false, 0, 100, {10, 0, 100, 0}, 120, 50}, // a flat track is the whole widget
        {false, 0, 100, {10, 0, 100, 5}, 80, 50},
        {false, 0, 100, {10, 0, 100, 5}, 25, 0},
        {false, INT_MIN, INT_MAX, none, 220, INT_MAX},
        {false, INT_MIN, INT_MAX, none, 120, -1},
        {true, 0, 40, {2, 10, 12, 80}, 40, 10},
        {true, 0, 40, {2, 10, 12, 80}, 5, 0},
        {true, 0, 40, {2, 10, 12, 80}, 200, 40},
        {true, 0, 100, none, 60, 50},
    };
    for (const Case& c : cases) {
        Slider slider;
        slider.SetRect(c.vertical ? rectangle{230, 10, 16, 100} : rectangle{20, 20, 200, 10});
        slider.SetVertical(c.vertical);
        slider.SetRange(c.rangeMin, c.rangeMax);
        slider.SetTrack(c.track);
        // A value that no drag set, to show that a move without a press leaves it alone; where the
        // range is 30 to 30 it becomes 30 at once.
        slider.SetValue(7);
        const int across = c.vertical ? 235 : 25;
        EXPECT_FALSE(
            slider.OnMouseMove(c.vertical ? across : c.mouse, c.vertical ? c.mouse : across));
        EXPECT_EQ(slider.GetValue(), c.rangeMin == c.rangeMax ? c.rangeMin : 7)
            << "no drag, no change";
        // The press at 0,0 lies outside the slider and still starts the drag: the method leaves
        // hit testing to its caller.
        EXPECT_TRUE(slider.OnLButton(true, 0, 0));
        EXPECT_FALSE(
            slider.OnMouseMove(c.vertical ? across : c.mouse, c.vertical ? c.mouse : across));
        EXPECT_EQ(slider.GetValue(), c.value)
            << c.vertical << " " << c.rangeMin << ".." << c.rangeMax << " at " << c.mouse;
        EXPECT_TRUE(slider.OnLButton(false, 0, 0));
        EXPECT_FALSE(slider.IsDragging());
    }
}

TEST_F(SliderTest, PressAndReleaseReportTheIdAndTheValueFollowsTheMouseMeanwhile)
{
    Frame(30, 25, false);
    Frame(30, 25, true);
    EXPECT_EQ(clicks.ids, std::vector<int>{5}) << "the press reports the id";
    // The capture is what keeps moves coming to the slider once the mouse has left it.
    EXPECT_EQ(layer->GetCaptured(), horizontal);

    std::vector<int> values;
    for (point mouse :
         {point{70, 25}, point{170, 90}, point{300, 25}, point{-40, -30}, point{120, 25}}) {
        Frame(mouse.x, mouse.y, true);
        values.push_back(horizontal->GetValue());
    }
    EXPECT_EQ(values, (std::vector<int>{25, 75, 100, 0, 50}))
        << "also outside the slider and outside the view";
    // x 60 would stand for 20, so the value of 50 shows that the release came without a move.
    Frame(60, 25, false);
    EXPECT_EQ(clicks.ids, (std::vector<int>{5, 5})) << "the release reports it again";
    EXPECT_EQ(horizontal->GetValue(), 50) << "the release frame does not move the value";
    Frame(160, 25, false);
    EXPECT_EQ(horizontal->GetValue(), 50) << "hovering without the button changes nothing";
    EXPECT_EQ(vertical->GetValue(), 0);
}

TEST_F(SliderTest, ThumbSitsOnTheTrackAtTheValueCentredAcross)
{
    struct Case {
        bool vertical;
        int rangeMin, rangeMax, value;
        rectangle track;
        point centre; // in view coordinates; sliders at (20, 40)
    };
    const rectangle none = {0, 0, 0, 0};
    // The centre is the slider's corner, plus the track's, plus the value's share of its length;
    // across, half the track. For 5 of 10 on the track 10,2,100,6 this is x 20 + 10 + 50 = 80 and
    // y 40 + 2 + 3 = 45. The range 30 to 30 has no length to divide by and puts the thumb at the
    // start.
    const Case cases[] = {
        {false, 0, 100, 0, none, {20, 45}},           {false, 0, 100, 50, none, {120, 45}},
        {false, 0, 100, 100, none, {220, 45}},        {false, 50, 150, 100, none, {120, 45}},
        {false, 50, 150, 20, none, {20, 45}},         {false, 30, 30, 30, none, {20, 45}},
        {false, 0, 10, 5, {10, 2, 100, 6}, {80, 45}}, {true, 0, 40, 10, {2, 10, 12, 80}, {28, 70}},
        {true, 0, 100, 100, none, {28, 140}},
    };
    // Horizontal has a thumb of the same colour, which would widen the extent that ThumbAt
    // measures.
    layer->Clear();
    for (const Case& c : cases) {
        auto* slider = new Slider;
        layer->AddChild(slider);
        slider->SetRect(c.vertical ? rectangle{20, 40, 16, 100} : rectangle{20, 40, 200, 10});
        slider->SetVertical(c.vertical);
        slider->SetRange(c.rangeMin, c.rangeMax);
        slider->SetValue(c.value);
        slider->SetTrack(c.track);
        slider->SetThumb(manager.GetSprite("knob"));
        if (!c.vertical)
            slider->SetSprite(manager.GetSprite("bar"));
        Frame(250, 150, false);
        const point centre = ThumbAt(kKnob);
        EXPECT_EQ(centre.x, c.centre.x) << c.vertical << " value " << c.value;
        EXPECT_EQ(centre.y, c.centre.y) << c.vertical << " value " << c.value;
        if (!c.vertical) {
            // This pixel is above the thumb even at the track's start, where the thumb covers x 18
            // to 22 and y 43 to 47.
            EXPECT_EQ(At(22, 41), kBar) << "the background is drawn as well";
        }
        layer->Clear();
    }
}

TEST_F(SliderTest, ARangeChangeMovesTheValueIntoTheRange)
{
    layer->Clear();
    auto* ranged = static_cast<Slider*>(CreateWidget(&manager, "RangeOnly", layer));
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->GetValue(), 50) << "a range without a value starts at its first bound";
    Frame(250, 150, false);
    EXPECT_EQ(ThumbAt(kKnob).x, 20) << "the thumb sits on the track's start, not before it";

    ranged->SetValue(150);
    ranged->SetRange(0, 40);
    EXPECT_EQ(ranged->GetValue(), 40) << "a narrowed range lowers the value to its end";
    Frame(250, 150, false);
    EXPECT_EQ(ThumbAt(kKnob).x, 220);
}

TEST_F(SliderTest, ThumbLiesInFrontOfTheBackgroundOnEitherKindOfTarget)
{
    Frame(250, 150, false);
    EXPECT_EQ(ThumbAt(kKnob).x, 20) << "the canvas shows the thumb over the bar";
    // The vertical slider is at value 0: x 230 + 2 + 12 / 2 = 238, and y 10 + 10 = 20.
    const point vertical = ThumbAt(kKnobFrame);
    EXPECT_EQ(vertical.x, 238);
    EXPECT_EQ(vertical.y, 20);

    // Front to back, the thumb is submitted first; back to front, last.
    TestTexture::Calls().clear();
    // The canvas target takes pictures front to back, the test target back to front, so the first
    // two calls are the canvas's and the last two the other's.
    horizontal->Draw(&target);
    TestSupport::TestTarget backToFront;
    horizontal->Draw(&backToFront);
    std::vector<std::string> order;
    for (const TestSupport::DrawCall& call : TestTexture::Calls())
        order.push_back(call.picture);
    EXPECT_EQ(order, (std::vector<std::string>{"red", "bar", "bar", "red"}));

    // Without a thumb only the background is drawn, and only while the slider is visible.
    TestTexture::Calls().clear();
    horizontal->SetThumb(nullptr);
    horizontal->Draw(&backToFront);
    horizontal->SetVisible(false);
    horizontal->Draw(&backToFront);
    // Two draws but one call: the hidden slider added nothing.
    ASSERT_EQ(TestTexture::Calls().size(), 1u);
    EXPECT_EQ(TestTexture::Calls()[0].picture, "bar");
}

} // namespace
