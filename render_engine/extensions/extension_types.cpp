#include "render_engine/extensions/extension_types.h"

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/algorism_image.h"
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
#include "render_engine/widgets/widget_types.h"

namespace RenderEngine {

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
