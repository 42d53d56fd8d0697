#include "render_engine/core/type_registry.h"

namespace RenderEngine {

namespace {

template <typename Constructor>
Constructor Find(const std::map<std::string, Constructor>& types, const std::string& type)
{
    auto found = types.find(type);
    return found == types.end() ? nullptr : found->second;
}

} // namespace

void TypeRegistry::RegisterWidgetType(const char* type, WidgetConstructor constructor)
{
    widgetTypes_[type] = constructor;
}

void TypeRegistry::RegisterHookType(const char* type, HookConstructor constructor)
{
    hookTypes_[type] = constructor;
}

WidgetConstructor TypeRegistry::FindWidgetType(const std::string& type) const
{
    return Find(widgetTypes_, type);
}

HookConstructor TypeRegistry::FindHookType(const std::string& type) const
{
    return Find(hookTypes_, type);
}

} // namespace RenderEngine
