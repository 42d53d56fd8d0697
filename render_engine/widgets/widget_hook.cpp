#include "render_engine/widgets/widget_hook.h"

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"

namespace RenderEngine {

bool WidgetHook::LoadHookProperties(ResourceManager* manager, bool skip)
{
    if (skip || !manager)
        return true;
    int32_t active = 0;
    if (ParseInt(manager->GetHookValue(name_.c_str(), "Active"), active)) {
        if (active)
            Play();
        else
            Stop();
    }
    return true;
}

} // namespace RenderEngine
