#include "render_engine/widgets/widget_container.h"

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

namespace {

bool LayersChanged(ITarget* target)
{
    return target && target->LayersChanged();
}

// Whether Layout puts the widget in place by itself: by its anchor, or by reading its position from
// the script again, which needs the target's resource manager.
bool LayoutPlaces(const Widget* widget, ITarget* target)
{
    return widget->GetPositionBase() != 0 || (target && target->GetResourceManager());
}

void Shift(Widget* widget, int dx, int dy)
{
    const rectangle& rect = widget->GetRect();
    widget->SetRect({rect.x + dx, rect.y + dy, rect.width, rect.height});
}

} // namespace

Widget* WidgetContainer::LastChild() const
{
    Widget* last = firstChild_;
    while (last && last->next_)
        last = last->next_;
    return last;
}

void WidgetContainer::AddChild(Widget* widget)
{
    if (!widget || widget->owner_ == this)
        return;
    widget->owner_ = this;
    const rectangle& own = GetRect();
    const rectangle& rect = widget->GetRect();
    widget->SetRect({rect.x + own.x, rect.y + own.y, rect.width, rect.height});
    Widget* last = LastChild();
    widget->previous_ = last;
    widget->next_ = nullptr;
    if (last)
        last->next_ = widget;
    else
        firstChild_ = widget;
}

Widget* WidgetContainer::FindChild(int id)
{
    for (Widget* child = firstChild_; child; child = child->next_) {
        if (child->GetId() == id)
            return child;
    }
    return nullptr;
}

void WidgetContainer::Clear()
{
    Widget* child = firstChild_;
    firstChild_ = nullptr;
    input_.Forget();
    while (child) {
        Widget* next = child->next_;
        child->Release();
        delete child;
        child = next;
    }
}

void WidgetContainer::SetBackground(Sprite* sprite, int tileMode)
{
    background_ = sprite;
    tileMode_ = tileMode;
    if (!sprite || tileMode != kTileNone)
        return;
    rectangle rect = GetRect();
    rect.width = sprite->GetWidth();
    SetRect(rect);
    rect = GetRect();
    rect.height = sprite->GetHeight();
    SetRect(rect);
}

bool WidgetContainer::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    if (!manager)
        return false;
    if (positionOnly) {
        if (IsAutoPosition())
            Widget::LoadWidgetProperties(manager, true);
        for (Widget* child = firstChild_; child; child = child->next_) {
            if (child->IsAutoPosition())
                child->LoadWidgetProperties(manager, true);
        }
        return true;
    }
    Widget::LoadWidgetProperties(manager, false);
    LoadBackground(manager);
    LoadChildren(manager);
    return true;
}

void WidgetContainer::LoadBackground(ResourceManager* manager)
{
    const char* name = GetName().c_str();
    int32_t tileMode = kTileNone;
    if (!ParseInt(manager->GetWidgetValue(name, "TileMode"), tileMode) || tileMode < 0 ||
        tileMode > kTileBoth)
        tileMode = kTileNone;
    std::string sprite = manager->GetWidgetValue(name, "Sprite");
    std::string animation = manager->GetWidgetValue(name, "Animation");
    if (!animation.empty()) {
        SetBackground(manager->GetAnimation(animation.c_str()), tileMode);
    } else if (!sprite.empty()) {
        // A sprite whose picture did not load leaves the background unset.
        Sprite* background = manager->GetSprite(sprite.c_str());
        if (background->GetTexture())
            SetBackground(background, tileMode);
    }
}

void WidgetContainer::LoadChildren(ResourceManager* manager)
{
    std::string names = manager->GetWidgetValue(GetName().c_str(), "Widgets");
    if (names.empty())
        return;
    for (const std::string& name : SplitList(names)) {
        if (IsOwnDefinition(name) || !CreateWidget(manager, name.c_str(), this)) {
            manager->Log("RenderEngine::WidgetContainer::LoadWidgetProperties", kLogExpression,
                         "Widget [%s] of [%s] created failed.", name.c_str(), GetName().c_str());
        }
    }
}

// A definition that lists itself or one of its containers would build children without end.
bool WidgetContainer::IsOwnDefinition(const std::string& name) const
{
    for (const Widget* level = this; level; level = level->GetOwner()) {
        if (level->GetName() == name)
            return true;
    }
    return false;
}

void WidgetContainer::Draw(ITarget* target)
{
    if (!target)
        return;
    if (IsDirty()) {
        for (Widget* child = firstChild_; child; child = child->next_)
            child->SetDirty(true);
        // A background still showing its own change keeps it: marked again, it would make the
        // container dirty in every frame.
        if (background_ && !background_->HasChanged())
            background_->MarkChanged();
    }
    if (target->DrawsBackToFront()) {
        if (background_)
            DrawSpriteTiled(tileMode_, background_, GetRect(), target);
        for (Widget* child = firstChild_; child; child = child->next_) {
            if (child->IsVisible())
                target->DrawWidget(child);
        }
    } else {
        for (Widget* child = LastChild(); child; child = child->previous_) {
            if (child->IsVisible())
                target->DrawWidget(child);
        }
        if (background_)
            DrawSpriteTiled(tileMode_, background_, GetRect(), target);
    }
    SetDirty(false);
}

void WidgetContainer::OnNotify()
{
    for (Widget* child = firstChild_; child; child = child->next_)
        child->OnNotify();
}

void WidgetContainer::OnActivate()
{
    Widget::OnActivate();
    for (Widget* child = firstChild_; child; child = child->next_)
        child->OnActivate();
    readyCheck_ = true;
}

void WidgetContainer::Release()
{
    input_.Forget();
    readyCheck_ = true;
    Clear();
    Widget::Release();
}

void WidgetContainer::MoveChildren(int dx, int dy, ITarget* target, bool fromLayout)
{
    for (Widget* child = firstChild_; child; child = child->next_) {
        if (child->IsContainer() && child->IsAutoPosition()) {
            // One that Layout cannot place keeps its offset, or a moved panel leaves it behind.
            if (!LayoutPlaces(child, target))
                Shift(child, dx, dy);
            child->Layout(target);
        } else if (fromLayout && IsLayer()) {
            continue;
        } else if (child->positionBase_ != 0) {
            child->SetPositionBase(-1, child->offsetX_, child->offsetY_);
        } else {
            Shift(child, dx, dy);
        }
    }
}

void WidgetContainer::SetRect(const rectangle& rect)
{
    const rectangle old = GetRect();
    if (old.x == rect.x && old.y == rect.y && old.width == rect.width && old.height == rect.height)
        return;
    Widget::SetRect(rect);
    MoveChildren(GetRect().x - old.x, GetRect().y - old.y, nullptr, false);
}

void WidgetContainer::Layout(ITarget* target)
{
    if (!IsAutoPosition())
        return;
    const rectangle old = GetRect();
    Widget::Layout(target);
    MoveChildren(GetRect().x - old.x, GetRect().y - old.y, target, true);
}

void WidgetContainer::BeginUpdate()
{
    SetUpdating(true);
    WidgetContainer* owner = GetOwner();
    if (!owner)
        return;
    Widget* ownerCaptured = owner->GetCaptured();
    SetRouted(owner->IsRouted() && (!ownerCaptured || ownerCaptured == this));
    // The deepest container on the captured path takes the press.
    if (IsRouted() && GetCaptured())
        owner->SetRouted(false);
}

void WidgetContainer::EndUpdate(Widget* capturedBefore)
{
    if (GetOwner() && GetCaptured() != capturedBefore)
        GetOwner()->SetRouted(false);
    SetRouted(false);
    SetUpdating(false);
}

int WidgetContainer::OnUpdate(ITarget* target, int x, int y, float dt)
{
    BeginUpdate();
    Widget* capturedBefore = GetCaptured();
    int result = UpdateContents(target, x, y, dt);
    // A click handler may have deleted this container with its layer.
    if (LayersChanged(target))
        return result;
    EndUpdate(capturedBefore);
    return result;
}

int WidgetContainer::UpdateContents(ITarget* target, int x, int y, float dt)
{
    if (!IsEnabled() || !IsVisible())
        x = y = NoPosition;
    if (WidgetHook* hook = GetHook()) {
        if (int result = hook->OnUpdate(this, target, x, y, dt))
            return result;
    }
    if (readyCheck_) {
        for (Widget* child = firstChild_; child; child = child->next_) {
            if (!child->IsReady())
                return 0;
        }
        readyCheck_ = false;
    }
    if (background_) {
        background_->Update(target, dt);
        // A new frame of an animated background covers everything the container holds.
        if (background_->HasChanged())
            SetDirty(true);
    }
    return input_.Route(target, x, y, dt);
}

void WidgetContainer::SetRouted(bool routed)
{
    input_.SetRouted(routed);
}

} // namespace RenderEngine
