// The widget classes of this folder under the type names a skin script gives them, and the
// constructors that every folder registering its types hands to the resource manager.
#pragma once

namespace RenderEngine {

class ResourceManager;
class Widget;
class WidgetHook;

void RegisterWidgetTypes(ResourceManager& manager);

// A constructor for ResourceManager::RegisterWidgetType: makes a Type.
template <class Type> Widget* MakeWidget()
{
    return new Type;
}

// A constructor for ResourceManager::RegisterHookType: makes a Hook.
template <class Hook> WidgetHook* MakeHook()
{
    return new Hook;
}

} // namespace RenderEngine
