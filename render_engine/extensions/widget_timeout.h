// Makes its widget report its id once, as if clicked, after a number of seconds of engine time.
#pragma once

#include "render_engine/extensions/hook_support.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

class WidgetTimeout : public WidgetHook {
public:
    // Restarts the count.
    void Play() override;
    // Reads "Seconds", then "Active".
    bool LoadHookProperties(ResourceManager* manager, bool skip) override;
    int OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt) override;

private:
    float seconds_ = 1.0f; // what a timeout made by type, which reads no keys, waits
    EngineTimer timer_;
};

} // namespace RenderEngine
