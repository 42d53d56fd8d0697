#include "extension_types.h"

#include "algorism_image.h"
#include "flash.h"
#include "list_box.h"
#include "resource_manager.h"
#include "slider.h"
#include "widget_button_flash.h"
#include "widget_dragger.h"
#include "widget_events.h"
#include "widget_hook_chain.h"
#include "widget_matrix.h"
#include "widget_mover.h"
#include "widget_pulser.h"
#include "widget_timeout.h"

namespace RenderEngine {

namespace {

template <class Type> Widget* MakeWidget()
{
    return new Type;
}

template <class Hook> WidgetHook* MakeHook()
{
    return new Hook;
}

} // namespace

void RegisterExtensionTypes(ResourceManager& manager)
{
    manager.RegisterWidgetType("Flash", MakeWidget<Flash>);
    manager.RegisterWidgetType("Slider", MakeWidget<Slider>);
    manager.RegisterWidgetType("AlgorismImage", MakeWidget<AlgorismImage>);
    manager.RegisterWidgetType("WidgetMatrix", MakeWidget<WidgetMatrix>);
    manager.RegisterWidgetType("ListBox", MakeWidget<ListBox>);
    manager.RegisterHookType("ButtonFlash", MakeHook<WidgetButtonFlash>);
    manager.RegisterHookType("Dragger", MakeHook<WidgetDragger>);
    manager.RegisterHookType("Events", MakeHook<WidgetEvents>);
    manager.RegisterHookType("HookChain", MakeHook<WidgetHookChain>);
    manager.RegisterHookType("Mover", MakeHook<WidgetMover>);
    manager.RegisterHookType("Pulser", MakeHook<WidgetPulser>);
    manager.RegisterHookType("Timeout", MakeHook<WidgetTimeout>);
}

} // namespace RenderEngine
