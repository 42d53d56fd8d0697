#include "render_engine/extensions/builtin_types.h"

#include "render_engine/extensions/extension_types.h"
#include "render_engine/widgets/widget_types.h"

namespace RenderEngine {

void RegisterBuiltinTypes(ResourceManager& manager)
{
    RegisterWidgetTypes(manager);
    RegisterExtensionTypes(manager);
}

} // namespace RenderEngine
