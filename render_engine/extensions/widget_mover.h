// Moves its widget (or the widget's owner) along way-points in engine time. The first way-point
// is the start; each later one gives the seconds of travel from the one before it.
#pragma once

#include <vector>

#include "render_engine/core/draw_target.h"
#include "render_engine/extensions/hook_support.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

struct WayPoint {
    int x, y;      // the widget's top-left corner in view coordinates
    float seconds; // travel time from the previous way-point
};

class WidgetMover : public WidgetHook {
public:
    // Starts towards the second way-point; ignored with fewer than two.
    void Play() override;
    // Reads "MoveParent", then "Active".
    bool LoadHookProperties(ResourceManager* manager, bool skip) override;
    int OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt) override;
    // The point at elapsed seconds of a straight travel of duration seconds from from to to.
    virtual void Interpolate(point& out, const point& from, const point& to, float duration,
                             float elapsed);

    // The skin script has no key for way-points: the program that hosts the engine appends them
    // (setup.exe moves no widget this way; the mover's tests do).
    void AddWayPoint(int x, int y, float seconds) { points_.push_back({x, y, seconds}); }
    void ClearWayPoints() { points_.clear(); }
    void SetMoveParent(bool on) { moveParent_ = on; }

private:
    // Goes on to the next way-point, or stops after the last one.
    void Advance();

    std::vector<WayPoint> points_;
    bool moveParent_ = false;
    int index_ = 0;
    EngineTimer timer_;
};

} // namespace RenderEngine
