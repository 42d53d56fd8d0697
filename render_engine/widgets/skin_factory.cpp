/*
 * Turns skin items into live objects: an item's "Type" value picks a constructor registered with
 * the manager, and the new object then loads its own properties by name. Loading a widget can come
 * back here, since its hook keys are resolved through GetWidgetHook and CreateWidgetHook. Named
 * hooks are shared through the manager, while a hook asked for by type is new each time.
 */
#include "render_engine/widgets/skin_factory.h"

#include <string>

#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

namespace {

void DeleteHook(WidgetHook* hook)
{
    delete hook;
}

} // namespace

Widget* CreateWidget(ResourceManager* manager, const char* name, WidgetContainer* container)
{
    std::string type = manager->GetWidgetValue(name, "Type");
    if (type.empty())
        return nullptr;
    WidgetConstructor constructor = manager->GetTypes().FindWidgetType(type);
    if (!constructor) {
        manager->Log("RenderEngine::ResourceManager::CreateWidget", kLogError,
                     "Unknown Widget type : [%s]", type.c_str());
        return nullptr;
    }
    Widget* widget = constructor();
    // The name and the owner go in before loading: property keys are looked up under the name, and
    // script positions are placed relative to the owner's rectangle.
    widget->SetName(name ? name : "");
    if (container)
        container->AddChild(widget);
    widget->LoadWidgetProperties(manager, false);
    return widget;
}

WidgetHook* CreateWidgetHook(ResourceManager* manager, const char* type)
{
    HookConstructor constructor = manager->GetTypes().FindHookType(type ? type : "");
    if (!constructor) {
        manager->Log("RenderEngine::ResourceManager::CreateWidgetHook", kLogError,
                     "Unknown WidgetHook type : [%s]", type ? type : "");
        return nullptr;
    }
    WidgetHook* hook = constructor();
    manager->KeepHook(hook, DeleteHook);
    return hook;
}

WidgetHook* GetWidgetHook(ResourceManager* manager, const char* name)
{
    std::string expanded = manager->InternalString(name ? name : "");
    if (WidgetHook* named = manager->FindNamedHook(expanded))
        return named;
    std::string type = manager->GetHookValue(expanded.c_str(), "Type");
    if (type.empty()) {
        manager->Log("RenderEngine::ResourceManager::GetWidgetHook", kLogError,
                     "Unknown WidgetHook type for [%s] item.", expanded.c_str());
        return nullptr;
    }
    WidgetHook* hook = CreateWidgetHook(manager, type.c_str());
    if (!hook)
        return nullptr;
    hook->SetName(expanded);
    hook->LoadHookProperties(manager, false);
    // Named only after loading; the failing paths above return without an entry, so the next
    // request tries again.
    manager->NameHook(expanded, hook);
    return hook;
}

} // namespace RenderEngine
