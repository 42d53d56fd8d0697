#include "render_engine/extensions/widget_events.h"

namespace RenderEngine {

namespace {

// The callback's result, or the default of its result type (0, false) without one.
template <class Function, class... Args>
auto Call(bool enabled, const WidgetEvents::Callback<Function>& callback, Widget* widget,
          Args... args)
{
    using Result = decltype(callback.function(nullptr, widget, args...));
    if (!enabled || !callback.function)
        return Result();
    return callback.function(callback.object, widget, args...);
}

} // namespace

int WidgetEvents::OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt)
{
    return Call(true, onUpdate, widget, target, x, y, dt);
}

void WidgetEvents::OnNotify(Widget* widget)
{
    Call(IsPlaying(), onNotify, widget);
}

void WidgetEvents::OnActivate(Widget* widget)
{
    Call(IsPlaying(), onActivate, widget);
}

void WidgetEvents::OnRelease(Widget* widget)
{
    Call(IsPlaying(), onRelease, widget);
}

void WidgetEvents::SetHover(Widget* widget, bool hover)
{
    Call(IsPlaying(), onHover, widget, hover);
}

bool WidgetEvents::OnMouseMove(Widget* widget, int x, int y)
{
    return Call(IsPlaying(), onMouseMove, widget, x, y);
}

bool WidgetEvents::OnLButton(Widget* widget, bool down, int x, int y)
{
    return Call(IsPlaying(), onLButton, widget, down, x, y);
}

bool WidgetEvents::OnRButton(Widget* widget, bool down, int x, int y)
{
    return Call(IsPlaying(), onRButton, widget, down, x, y);
}

bool WidgetEvents::OnWheel(Widget* widget, int delta)
{
    return Call(IsPlaying(), onWheel, widget, delta);
}

bool WidgetEvents::OnEvent(Widget* widget, int a, int b)
{
    return Call(IsPlaying(), onEvent, widget, a, b);
}

void WidgetEvents::Layout(Widget* widget, ITarget* target)
{
    Call(IsPlaying(), onLayout, widget, target);
}

} // namespace RenderEngine
