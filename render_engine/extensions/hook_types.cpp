/*
 * Ties each hook type name to a function that creates a hook of that class, so the resource
 * manager can make hooks by name.
 */
#include "hook_types.h"

#include "resource_manager.h"
#include "widget_button_flash.h"
#include "widget_dragger.h"
#include "widget_events.h"
#include "widget_hook_chain.h"
#include "widget_mover.h"
#include "widget_pulser.h"
#include "widget_timeout.h"

namespace RenderEngine {

namespace {

// Each instantiation is a plain function with one common signature, so classes of different types
// fit the same registration call.
template <class Hook> WidgetHook* MakeHook()
{
    return new Hook;
}

} // namespace

void RegisterHookTypes(ResourceManager& manager)
{
    // The texts are the names scripts use; changing one breaks the scripts that contain it.
    manager.RegisterHookType("ButtonFlash", MakeHook<WidgetButtonFlash>);
    manager.RegisterHookType("Dragger", MakeHook<WidgetDragger>);
    manager.RegisterHookType("Events", MakeHook<WidgetEvents>);
    manager.RegisterHookType("HookChain", MakeHook<WidgetHookChain>);
    manager.RegisterHookType("Mover", MakeHook<WidgetMover>);
    manager.RegisterHookType("Pulser", MakeHook<WidgetPulser>);
    manager.RegisterHookType("Timeout", MakeHook<WidgetTimeout>);
}

} // namespace RenderEngine
