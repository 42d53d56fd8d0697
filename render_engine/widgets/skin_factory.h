// Builds the widgets and hooks a skin script describes, by the types registered with the manager.
#pragma once

namespace RenderEngine {

class ResourceManager;
class Widget;
class WidgetContainer;
class WidgetHook;

// The widget of the "Widget" item name, added as container's last child when one is given; the
// container (or the caller) owns it. Null for an item without "Type" or an unknown type.
Widget* CreateWidget(ResourceManager* manager, const char* name, WidgetContainer* container);
// A new hook of type, owned by the manager until its caches are cleared.
WidgetHook* CreateWidgetHook(ResourceManager* manager, const char* type);
// The shared hook of the "WidgetHook" item name, created and loaded on first request.
WidgetHook* GetWidgetHook(ResourceManager* manager, const char* name);

} // namespace RenderEngine
