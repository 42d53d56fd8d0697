// Blinks its widget between its normal and hover looks while the mouse is away from it; the mouse
// over the widget holds the blinking and stops its clock, and Stop freezes the current look.
#pragma once

#include "render_engine/extensions/hook_support.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

class WidgetButtonFlash : public WidgetHook {
public:
    // Restarts the count with the hover look off.
    void Play() override;
    // Reads "Interval" in seconds, then "Active".
    bool LoadHookProperties(ResourceManager* manager, bool skip) override;
    int OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt) override;

    bool IsLit() const { return lit_; }

private:
    void HoldClock(ITarget* target);

    bool lit_ = false;
    float interval_ = 0.5f; // what a flash made by type, which reads no keys, uses
    EngineTimer timer_;
};

} // namespace RenderEngine
