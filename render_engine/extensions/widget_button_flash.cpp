#include "widget_button_flash.h"

#include "widget.h"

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
    if (!IsPlaying() || widget->Contains(x, y))
        return 0;
    timer_.Advance(target, dt);
    if (interval_ <= timer_.elapsed) {
        timer_.elapsed = 0;
        lit_ = !lit_;
        widget->SetHover(lit_);
    }
    return 0;
}

} // namespace RenderEngine
