#include "render_engine/extensions/widget_button_flash.h"

#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget.h"

namespace RenderEngine {

void WidgetButtonFlash::Play()
{
    timer_.Reset();
    lit_ = false;
    WidgetHook::Play();
}

bool WidgetButtonFlash::LoadHookProperties(ResourceManager* manager, bool skip)
{
    if (!skip && manager) {
        double seconds = 0;
        if (ReadHookNumber(manager, GetName().c_str(), "Interval", seconds))
            interval_ = static_cast<float>(seconds);
    }
    return WidgetHook::LoadHookProperties(manager, skip);
}

int WidgetButtonFlash::OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt)
{
    if (!IsPlaying())
        return 0;
    if (widget->Contains(x, y)) {
        HoldClock(target);
        return 0;
    }
    timer_.Advance(target, dt);
    if (interval_ <= timer_.elapsed) {
        timer_.elapsed = 0;
        lit_ = !lit_;
        widget->SetHover(lit_);
    }
    return 0;
}

// The next frame away counts from this one: the time the mouse spends over the widget never
// brings a toggle nearer.
void WidgetButtonFlash::HoldClock(ITarget* target)
{
    timer_.lastTime = target->GetTime();
}

} // namespace RenderEngine
