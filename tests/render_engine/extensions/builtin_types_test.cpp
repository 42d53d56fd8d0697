// The engine's widget and hook types, registered in one call: every type name a skin script may
// give builds the class it names, and a manager nobody registered types with knows none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/algorism_image.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/extensions/flash.h"
#include "render_engine/extensions/list_box.h"
#include "render_engine/extensions/slider.h"
#include "render_engine/extensions/widget_button_flash.h"
#include "render_engine/extensions/widget_dragger.h"
#include "render_engine/extensions/widget_events.h"
#include "render_engine/extensions/widget_hook_chain.h"
#include "render_engine/extensions/widget_matrix.h"
#include "render_engine/extensions/widget_mover.h"
#include "render_engine/extensions/widget_pulser.h"
#include "render_engine/extensions/widget_timeout.h"
#include "render_engine/widgets/bitmap_image.h"
#include "render_engine/widgets/button.h"
#include "render_engine/widgets/custom_widget.h"
#include "render_engine/widgets/image.h"
#include "render_engine/widgets/label.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget_container.h"
#include "tests/render_engine/core/log_capture.h"

using namespace RenderEngine;
using TestSupport::LogCapture;

namespace {

// As a function template each check is a plain function whose address fits into the table below. A
// null pointer gives false, and a class derived from Type passes too.
template <class Type> bool IsA(Widget* widget)
{
    return dynamic_cast<Type*>(widget) != nullptr;
}

template <class Type> bool IsAHook(WidgetHook* hook)
{
    return dynamic_cast<Type*>(hook) != nullptr;
}

// Pairs a type name of the skin script with the check for the class it must build.
struct WidgetCase {
    const char* type;
    bool (*builds)(Widget*);
};

// This table feeds both the script and the checks, so a new widget type needs just one more row
// here.
const WidgetCase kWidgetTypes[] = {
    {"WidgetContainer", IsA<WidgetContainer>},
    {"Image", IsA<Image>},
    {"BitmapImage", IsA<BitmapImage>},
    {"Button", IsA<Button>},
    {"CustomWidget", IsA<CustomWidget>},
    {"Label", IsA<Label>},
    {"Flash", IsA<Flash>},
    {"Slider", IsA<Slider>},
    {"AlgorismImage", IsA<AlgorismImage>},
    {"WidgetMatrix", IsA<WidgetMatrix>},
    {"ListBox", IsA<ListBox>},
};

struct HookCase {
    const char* type;
    bool (*builds)(WidgetHook*);
};

// Hooks are created straight from their type name and need no item in the script.
const HookCase kHookTypes[] = {
    {"ButtonFlash", IsAHook<WidgetButtonFlash>},
    {"Dragger", IsAHook<WidgetDragger>},
    {"Events", IsAHook<WidgetEvents>},
    {"HookChain", IsAHook<WidgetHookChain>},
    {"Mover", IsAHook<WidgetMover>},
    {"Pulser", IsAHook<WidgetPulser>},
    {"Timeout", IsAHook<WidgetTimeout>},
};

// One "Widget" item of every type, named after it.
std::string ScriptOfEveryWidgetType()
{
    std::string script = R"({ "Widget": {)";
    for (const WidgetCase& c : kWidgetTypes) {
        // The address tells the first row, which gets no comma before it. This works because c is
        // a reference into the table; a copy would have another address.
        if (&c != kWidgetTypes)
            script += ',';
        // For Image this adds "Image": { "Type": "Image" }, so the item can be looked up by its
        // type name.
        script += std::string("\"") + c.type + "\": { \"Type\": \"" + c.type + "\" }";
    }
    return script + "} }";
}

TEST(BuiltinTypes, EveryTypeNameBuildsItsClass)
{
    ResourceManager manager;
    // Has to come before the first CreateWidget, which finds the class through the registered
    // names.
    RegisterBuiltinTypes(manager);
    const std::string script = ScriptOfEveryWidgetType();
    ASSERT_TRUE(manager.LoadScript(script.c_str(), script.size()));
    for (const WidgetCase& c : kWidgetTypes) {
        std::unique_ptr<Widget> widget(CreateWidget(&manager, c.type, nullptr));
        // The null check comes first and the type name goes into the message, so one type that
        // fails does not keep the rest from being tried.
        EXPECT_TRUE(widget && c.builds(widget.get())) << c.type;
    }
    for (const HookCase& c : kHookTypes) {
        WidgetHook* hook = CreateWidgetHook(&manager, c.type);
        EXPECT_TRUE(hook && c.builds(hook)) << c.type;
    }
}

TEST(BuiltinTypes, AManagerKnowsNoTypeUntilTheyAreRegistered)
{
    ResourceManager manager;
    LogCapture log;
    log.Attach(manager);
    const std::string script = ScriptOfEveryWidgetType();
    // The script loads although its types are unknown: a type name is looked up when a widget is
    // created.
    ASSERT_TRUE(manager.LoadScript(script.c_str(), script.size()));
    EXPECT_EQ(CreateWidget(&manager, "Image", nullptr), nullptr);
    EXPECT_EQ(CreateWidgetHook(&manager, "Mover"), nullptr);
    // Exactly one entry for each failed creation, so loading the script logged nothing. The
    // assertion stops the test before the entries are indexed.
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].text, "Unknown Widget type : [Image]");
    EXPECT_EQ(log.entries[1].text, "Unknown WidgetHook type : [Mover]");
}

} // namespace
