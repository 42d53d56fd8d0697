/*
 * Polls a millisecond tick source on every update while playing and ignores the frame time it is
 * given. An update adds at most one pulse, and the hook never reports an id.
 */
#include "render_engine/extensions/widget_pulser.h"

#include <chrono>

#include "render_engine/extensions/hook_support.h"

namespace RenderEngine {

uint32_t SystemTickCount()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void WidgetPulser::Play()
{
    pulses_ = 0;
    lastTick_ = ticks_();
    WidgetHook::Play();
}

bool WidgetPulser::LoadHookProperties(ResourceManager* manager, bool skip)
{
    if (!skip && manager) {
        double seconds = 0;
        // Out-of-range values would not fit the unsigned milliseconds: they are held at the ends.
        if (ReadHookNumber(manager, GetName().c_str(), "Interval", seconds)) {
            double ms = seconds * 1000;
            // 1.5 seconds become 1500. An interval of 0 counts a pulse on every update.
            intervalMs_ = ms <= 0 ? 0 : ms >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(ms);
        }
    }
    return WidgetHook::LoadHookProperties(manager, skip);
}

int WidgetPulser::OnUpdate(Widget*, ITarget*, int, int, float)
{
    if (!IsPlaying())
        return 0;
    // Unsigned subtraction survives the wrap: from 4294967290 to 10 is 16 ticks.
    if (static_cast<uint32_t>(ticks_() - lastTick_) >= intervalMs_) {
        ++pulses_;
        // After a gap of 2500 ms at interval 1000, this update and the next each count one pulse.
        lastTick_ += intervalMs_;
    }
    return 0;
}

} // namespace RenderEngine
