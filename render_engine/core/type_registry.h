// The widget and hook types a skin script may name, each with the function that makes one. The
// folders that define the types register them; the registry itself knows none of them.
#pragma once

#include <map>
#include <string>

namespace RenderEngine {

class Widget;
class WidgetHook;

using WidgetConstructor = Widget* (*)();
using HookConstructor = WidgetHook* (*)();

class TypeRegistry {
public:
    // A later registration of the same name replaces the earlier one.
    void RegisterWidgetType(const char* type, WidgetConstructor constructor);
    void RegisterHookType(const char* type, HookConstructor constructor);
    // Null for a type nobody registered.
    WidgetConstructor FindWidgetType(const std::string& type) const;
    HookConstructor FindHookType(const std::string& type) const;

private:
    std::map<std::string, WidgetConstructor> widgetTypes_;
    std::map<std::string, HookConstructor> hookTypes_;
};

} // namespace RenderEngine
