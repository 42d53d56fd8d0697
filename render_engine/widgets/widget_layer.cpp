#include "render_engine/widgets/widget_layer.h"

#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

bool WidgetLayer::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    bool loaded = WidgetContainer::LoadWidgetProperties(manager, positionOnly);
    if (GetRect().x != 0 || GetRect().y != 0)
        followsView_ = false;
    return loaded;
}

int WidgetLayer::OnUpdate(ITarget* target, int x, int y, float dt)
{
    auto layersChanged = [target] { return target && target->LayersChanged(); };
    SetUpdating(true);
    int result = GetHook() ? GetHook()->OnUpdate(this, target, x, y, dt) : 0;
    if (layersChanged())
        return result; // the layer may be gone: leave its state alone
    if (result == 0) {
        if (target && target->GetTopLayer() == this) {
            SetRouted(true);
            return WidgetContainer::OnUpdate(target, x, y, dt);
        }
        result = UpdateInBackground(target, dt);
        if (layersChanged())
            return 0;
        if (result == 0 && GetHook())
            result = GetHook()->OnUpdate(this, target, x, y, dt);
    }
    SetUpdating(false);
    return result;
}

// A layer below the top one gives its children no mouse.
int WidgetLayer::UpdateInBackground(ITarget* target, float dt)
{
    SetRouted(false);
    for (Widget* child = GetFirstChild(); child; child = child->GetNext()) {
        if (int result = child->OnUpdate(target, NoPosition, NoPosition, dt))
            return result;
        if (target && target->LayersChanged())
            return 0;
    }
    return 0;
}

void WidgetLayer::OnActivate()
{
    if (target_ && target_->GetResourceManager())
        LoadWidgetProperties(target_->GetResourceManager(), false);
    WidgetContainer::OnActivate();
}

void WidgetLayer::Layout(ITarget* target)
{
    if (!target)
        return;
    if (followsView_) {
        const point size = target->GetViewSize();
        WidgetContainer::SetRect({0, 0, size.x, size.y});
    }
    if (IsAutoPosition())
        WidgetContainer::Layout(target);
}

void WidgetLayer::SetRect(const rectangle& rect)
{
    followsView_ = false;
    WidgetContainer::SetRect(rect);
}

bool WidgetLayer::OnClick(int id)
{
    if (clickCallback_ || clickUserData_)
        return clickCallback_ ? clickCallback_(clickUserData_, this, id) : false;
    return false;
}

} // namespace RenderEngine
