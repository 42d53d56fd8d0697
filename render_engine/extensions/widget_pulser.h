// Counts pulses of a fixed interval of system time while it plays; the boundaries stay on the grid
// of the first pulse, so a slow frame does not shift the ones after it.
#pragma once

#include <cstdint>

#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

using TickFunction = uint32_t (*)();

// Milliseconds of a monotonic clock, wrapping at 32 bits like the Windows tick count.
uint32_t SystemTickCount();

class WidgetPulser : public WidgetHook {
public:
    // Restarts the count from the current tick.
    void Play() override;
    // Reads "Interval" in seconds, then "Active".
    bool LoadHookProperties(ResourceManager* manager, bool skip) override;
    int OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt) override;

    int GetPulses() const { return pulses_; }
    uint32_t GetIntervalMs() const { return intervalMs_; }
    // Where the ticks come from; the system clock unless set (setup.exe never sets it; the
    // tests give their own clock).
    void SetTickSource(TickFunction ticks) { ticks_ = ticks; }

private:
    int pulses_ = 0;
    uint32_t intervalMs_ = 1000; // what a pulser made by type, which reads no keys, uses
    uint32_t lastTick_ = 0;
    TickFunction ticks_ = SystemTickCount;
};

} // namespace RenderEngine
