/*
 * Checks the expressions with which scripts compute widget properties. The fixture puts a widget
 * of known size into a container, and the tests evaluate expressions against the pair, looking at
 * the result, the log and, for assignments, the changed rectangles. A name is taken from the
 * widget, its owner or the manager's macros, and an unknown one reads as zero.
 */
#include <gtest/gtest.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_property_calculator.h"
#include "tests/render_engine/core/log_capture.h"

using namespace RenderEngine;
using TestSupport::LogCapture;

namespace {

// An empty Draw is enough, because the calculator works on the rectangle alone.
class PlainWidget : public Widget {
public:
    void Draw(ITarget*) override {}
};

class PropertyExpressions : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.Attach(manager);
        // The owner sits at 0, 0, so positions within it and on the screen are the same and Right
        // equals the width.
        owner.SetRect({0, 0, 646, 151});
        widget = new PlainWidget;
        owner.AddChild(widget);
        widget->SetRect({0, 0, 212, 71});
    }

    ResourceManager manager;
    LogCapture log;
    WidgetContainer owner;
    PlainWidget* widget = nullptr;
};

// The first case is the usual centring: (646 - 212) / 2 = 217. The names pi and Undefined_1 are
// unknown and count as 0 without a message, hence 0 and 0 + 1 = 1.
TEST_F(PropertyExpressions, ReadTheWidgetAndItsOwner)
{
    manager.SetInteger("ViewWidth", 646);
    struct Case {
        const char* expression;
        double value;
    } cases[] = {
        {"(OwnerWidth - Width)/2", 217},
        {"OwnerHeight - Height - 50", 30},
        {"OwnerWidth - (Width+5)*2", 212},
        {"-Height", -71},
        {"10", 10},
        {"2.9", 2.9},
        {"ViewWidth", 646},
        {"pi", 0},
        {"sin(0)", 0},
        {"Right + Bottom", 283},
        {"OwnerRight", 646},
        {"Undefined_1 + 1", 1},
    };
    for (const Case& c : cases) {
        // No case yields -1, so a result that was never written would show.
        double value = -1;
        EXPECT_TRUE(CalculateWidgetProperty(&manager, c.expression, widget, value)) << c.expression;
        EXPECT_DOUBLE_EQ(value, c.value) << c.expression;
    }
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(PropertyExpressions, FailuresLeaveTheValueAndLog)
{
    // A known name with letters added, a number with a letter after it and a missing operand are
    // errors, not zeros.
    for (const char* expression : {"Widths", "2i", "1/"}) {
        log.entries.clear();
        double value = 42;
        EXPECT_FALSE(CalculateWidgetProperty(&manager, expression, widget, value)) << expression;
        EXPECT_EQ(value, 42);
        ASSERT_EQ(log.entries.size(), 1u) << expression;
        EXPECT_EQ(log.entries[0].function, "RenderEngine::ResourceManager::Calculate");
        EXPECT_EQ(log.entries[0].level, 2);
        EXPECT_EQ(log.entries[0].text,
                  std::string("Express [") + expression + "] calculate failed.");
    }
    log.entries.clear();
    double value = 42;
    // An empty expression fails too, but silently.
    EXPECT_FALSE(CalculateWidgetProperty(&manager, "", widget, value));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(PropertyExpressions, AssignmentsChangeTheRectangle)
{
    double value = 0;
    EXPECT_TRUE(CalculateWidgetProperty(&manager, "Width=120", widget, value));
    EXPECT_EQ(value, 120);
    EXPECT_EQ(widget->GetRect().width, 120);
    EXPECT_TRUE(CalculateWidgetProperty(&manager, "OwnerHeight=99.7", widget, value));
    // The fraction is cut off, not rounded: 99.7 becomes 99.
    EXPECT_EQ(owner.GetRect().height, 99);

    // Right can be read but not set. The expression still succeeds and yields 5; the rectangle
    // stays as it was and a message is logged.
    EXPECT_TRUE(CalculateWidgetProperty(&manager, "Right=5", widget, value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(widget->GetRect().width, 120);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].function, "RenderEngine::WidgetPropertyCalculator::SetVariable");
    EXPECT_EQ(log.entries[0].text, "Unknown variable [Right].");
}

TEST(PropertyExpressionsAlone, OwnerNamesReadZeroWithoutAnOwner)
{
    ResourceManager manager;
    PlainWidget widget;
    widget.SetRect({1, 2, 30, 40});
    double value = -1;
    EXPECT_TRUE(CalculateWidgetProperty(&manager, "OwnerWidth + Width", &widget, value));
    EXPECT_EQ(value, 30);
}

} // namespace
