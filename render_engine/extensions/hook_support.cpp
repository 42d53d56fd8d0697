/*
 * Helpers that read hook settings, add up engine time and shift widgets.
 */
#include "render_engine/extensions/hook_support.h"

#include <string>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_container.h"

namespace RenderEngine {

void ReadHookBool(ResourceManager* manager, const char* item, const char* key, bool& value)
{
    int32_t number = 0;
    // Any parsed number but 0 gives true, so 2 and -1 do too.
    if (ParseInt(manager->GetHookValue(item, key), number))
        value = number != 0;
}

bool ReadHookNumber(ResourceManager* manager, const char* item, const char* key, double& value)
{
    return ParseFloat(manager->GetHookValue(item, key), value);
}

void EngineTimer::Advance(ITarget* target, float dt)
{
    float now = target->GetTime();
    if (lastTime == now)
        return;
    // A first frame with dt 0.02 adds 0.02; after that, a clock going from 10.0 to 10.5 adds 0.5,
    // whatever dt says.
    elapsed += lastTime == 0 ? dt : now - lastTime;
    lastTime = now;
}

void MoveWidgetCorner(Widget* widget, bool moveOwner, int x, int y)
{
    const rectangle& own = widget->GetRect();
    int dx = x - own.x;
    int dy = y - own.y;
    // The offset is measured on the widget but applied to whichever is moved: from (30, 40) to
    // (50, 40) shifts the owner by 20.
    Widget* moved = moveOwner && widget->GetOwner() ? widget->GetOwner() : widget;
    rectangle shifted = moved->GetRect();
    shifted.x += dx;
    shifted.y += dy;
    moved->SetRect(shifted);
}

} // namespace RenderEngine
