#include "render_engine/extensions/widget_dragger.h"

#include <algorithm>

#include "render_engine/extensions/hook_support.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget.h"

namespace RenderEngine {

// How far the dragged corner stays from the view's right and bottom edges.
constexpr int kGrabMargin = 10;

bool WidgetDragger::LoadHookProperties(ResourceManager* manager, bool skip)
{
    if (!skip && manager) {
        const char* item = GetName().c_str();
        ReadHookBool(manager, item, "DragParent", dragParent_);
        ReadHookBool(manager, item, "DragByLButton", byLButton_);
        ReadHookBool(manager, item, "DragByRButton", byRButton_);
    }
    return WidgetHook::LoadHookProperties(manager, skip);
}

bool WidgetDragger::OnLButton(Widget* widget, bool down, int x, int y)
{
    return OnButton(byLButton_, widget, down, x, y);
}

bool WidgetDragger::OnRButton(Widget* widget, bool down, int x, int y)
{
    return OnButton(byRButton_, widget, down, x, y);
}

bool WidgetDragger::OnButton(bool enabled, Widget* widget, bool down, int x, int y)
{
    if (!enabled)
        return false;
    bool wasDragging = dragging_;
    dragging_ = down && IsPlaying();
    if (dragging_) {
        grabX_ = x - widget->GetRect().x;
        grabY_ = y - widget->GetRect().y;
    }
    if (dragging_ != wasDragging) {
        const Callback<DragFunction>& notify = dragging_ ? onDragStart_ : onDragEnd_;
        if (notify.function)
            notify.function(notify.object, this, widget);
    }
    if (dragging_)
        dragWidget_ = widget;
    return IsPlaying();
}

int WidgetDragger::OnUpdate(Widget* widget, ITarget* target, int x, int y, float)
{
    if (!IsPlaying())
        dragging_ = false;
    if (!dragging_ || widget != dragWidget_)
        return 0;
    point view = target->GetViewSize();
    int nx = std::min(std::max(x - grabX_, 0), view.x - kGrabMargin);
    int ny = std::min(std::max(y - grabY_, 0), view.y - kGrabMargin);
    MoveWidgetCorner(widget, dragParent_, nx, ny);
    if (onDragMove_.function)
        onDragMove_.function(onDragMove_.object, this, widget, x, y);
    return 0;
}

} // namespace RenderEngine
