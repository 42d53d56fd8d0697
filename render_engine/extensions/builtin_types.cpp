#include "builtin_types.h"

#include "extension_types.h"
#include "widget_types.h"

namespace RenderEngine {

void RegisterBuiltinTypes(ResourceManager& manager)
{
    RegisterWidgetTypes(manager);
    RegisterExtensionTypes(manager);
}

} // namespace RenderEngine
