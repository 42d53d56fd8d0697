/*
 * Drives a widget's corner from way-point to way-point, one leg at a time. index_ is the way-point
 * being travelled to and the timer holds the time spent on that leg; Play sets both, OnUpdate
 * moves the widget, and Advance changes leg or stops.
 */
#include "render_engine/extensions/widget_mover.h"

#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget.h"

namespace RenderEngine {

void WidgetMover::Play()
{
    if (points_.size() < 2)
        return;
    timer_.Reset();
    index_ = 0;
    // The base must be playing before Advance is called, which otherwise returns at once and
    // leaves index_ at 0, a position OnUpdate rejects.
    WidgetHook::Play();
    Advance();
}

void WidgetMover::Advance()
{
    if (!IsPlaying())
        return;
    // With three way-points index_ goes to 1, then 2, and the next call stops the mover.
    if (index_ < static_cast<int>(points_.size()) - 1) {
        ++index_;
        timer_.elapsed = 0;
    } else {
        Stop();
    }
}

bool WidgetMover::LoadHookProperties(ResourceManager* manager, bool skip)
{
    if (!skip && manager)
        ReadHookBool(manager, GetName().c_str(), "MoveParent", moveParent_);
    return WidgetHook::LoadHookProperties(manager, skip);
}

int WidgetMover::OnUpdate(Widget* widget, ITarget* target, int, int, float dt)
{
    if (!IsPlaying())
        return 0;
    // Way-points may have been cleared while the mover was under way.
    if (index_ <= 0 || index_ >= static_cast<int>(points_.size())) {
        target->Log("RenderEngine::WidgetMover::OnUpdate", 2, "Invalid position [%d].", index_);
        Stop();
        return 0;
    }
    timer_.Advance(target, dt);
    const WayPoint& next = points_[index_];
    if (next.seconds <= timer_.elapsed) {
        // The widget is put exactly on the way-point, so the last leg ends there without rounding.
        MoveWidgetCorner(widget, moveParent_, next.x, next.y);
        Advance();
    }
    // Advance may have stopped the mover. If not, index_ now names the next leg, so both ends are
    // looked up again.
    if (IsPlaying()) {
        const WayPoint& from = points_[index_ - 1];
        const WayPoint& to = points_[index_];
        point at;
        Interpolate(at, {from.x, from.y}, {to.x, to.y}, to.seconds, timer_.elapsed);
        MoveWidgetCorner(widget, moveParent_, at.x, at.y);
    }
    return 0;
}

void WidgetMover::Interpolate(point& out, const point& from, const point& to, float duration,
                              float elapsed)
{
    // A leg without duration jumps to its end, which also avoids dividing by zero.
    if (duration <= 0) {
        out = to;
        return;
    }
    float t = elapsed / duration;
    // The cast drops the fraction towards the start: a quarter of the way from 10 to 20 gives 12,
    // and from 20 to 10 gives 18.
    out.x = from.x + static_cast<int>(t * (to.x - from.x));
    out.y = from.y + static_cast<int>(t * (to.y - from.y));
}

} // namespace RenderEngine
