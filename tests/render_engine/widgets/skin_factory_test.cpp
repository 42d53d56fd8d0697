/*
 * Checks how widgets and hooks are made from script items by name, both when it works and when it
 * fails. The fixture registers the widget types, attaches a log capture and loads one script; a
 * test then asks for an item by name and compares the returned pointer with the captured messages.
 * Each test clears the capture first, so that messages from the setup do not count.
 */
#include <gtest/gtest.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_types.h"
#include "tests/render_engine/core/log_capture.h"

using namespace RenderEngine;
using TestSupport::LogCapture;

namespace {

const char kScript[] = R"({
    "Widget": {
        "LowerType": { "Type": "image" },
        "NoType": { "Left": 4 },
        "Panel": { "Type": "WidgetContainer", "Left": 10 }
    },
    "WidgetHook": { "Untyped": { "Active": 1 }, "Odd": { "Type": "NoSuchHook" } }
})";

class SkinFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterWidgetTypes(manager);
        log.Attach(manager);
        // The size is one less than the array, which leaves out the literal's terminating zero.
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
    }

    ResourceManager manager;
    LogCapture log;
};

TEST_F(SkinFactoryTest, WidgetFactory)
{
    log.entries.clear();
    EXPECT_EQ(CreateWidget(&manager, "NoType", nullptr), nullptr);
    EXPECT_TRUE(log.entries.empty()) << "an item without a type is silently skipped";

    // Unlike a missing type, an unregistered one is reported, and the message names the type
    // instead of the item.
    EXPECT_EQ(CreateWidget(&manager, "LowerType", nullptr), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].function, "RenderEngine::ResourceManager::CreateWidget");
    EXPECT_EQ(log.entries[0].text, "Unknown Widget type : [image]");

    WidgetContainer owner;
    owner.SetRect({100, 50, 200, 100});
    Widget* panel = CreateWidget(&manager, "Panel", &owner);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "Panel");
    EXPECT_EQ(panel->GetOwner(), &owner);
    EXPECT_EQ(owner.GetFirstChild(), panel);
    // Left counts from the owner's left edge: 100 + 10 = 110.
    EXPECT_EQ(panel->GetRect().x, 110);
}

TEST_F(SkinFactoryTest, HookFactoryLogs)
{
    log.entries.clear();
    EXPECT_EQ(GetWidgetHook(&manager, "Untyped"), nullptr);
    // Untyped has no type to look up, so its message names the item; Odd gets as far as creation
    // and its message names the type.
    EXPECT_EQ(GetWidgetHook(&manager, "Odd"), nullptr);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].function, "RenderEngine::ResourceManager::GetWidgetHook");
    EXPECT_EQ(log.entries[0].text, "Unknown WidgetHook type for [Untyped] item.");
    EXPECT_EQ(log.entries[1].function, "RenderEngine::ResourceManager::CreateWidgetHook");
    EXPECT_EQ(log.entries[1].text, "Unknown WidgetHook type : [NoSuchHook]");
}

} // namespace
