/*
 * Adds up engine time while playing and, once the wait is reached, stops itself and returns the
 * widget's id from that update. Other updates return 0, and Play starts a new wait.
 */
#include "render_engine/extensions/widget_timeout.h"

#include "render_engine/widgets/widget.h"

namespace RenderEngine {

void WidgetTimeout::Play()
{
    timer_.Reset();
    WidgetHook::Play();
}

bool WidgetTimeout::LoadHookProperties(ResourceManager* manager, bool skip)
{
    if (!skip && manager) {
        double seconds = 0;
        if (ReadHookNumber(manager, GetName().c_str(), "Seconds", seconds))
            seconds_ = static_cast<float>(seconds);
    }
    return WidgetHook::LoadHookProperties(manager, skip);
}

int WidgetTimeout::OnUpdate(Widget* widget, ITarget* target, int, int, float dt)
{
    if (!IsPlaying())
        return 0;
    timer_.Advance(target, dt);
    if (timer_.elapsed < seconds_)
        return 0;
    // Stopping before the return keeps the next update from reporting the id again.
    Stop();
    return widget->GetId();
}

} // namespace RenderEngine
