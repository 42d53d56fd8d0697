/*
 * Loads an element's state and place from script values, keeps its absolute rectangle in step with
 * its owner, and passes input and lifetime events on to the attached hook. Scripts give positions
 * relative to the owner; the rectangle is stored absolute, together with its offset from an anchor
 * point on the owner. Layout uses that offset, or reads the script again, to place the widget anew
 * when its owner has moved or changed size. Without a hook, the events report no click.
 */
#include "render_engine/widgets/widget.h"

#include <algorithm>
#include <cmath>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_hook.h"
#include "render_engine/widgets/widget_layer.h"
#include "render_engine/widgets/widget_property_calculator.h"

namespace RenderEngine {

namespace {

// Scripts may ask for any position a double holds; a widget keeps its coordinates within
// kMaxCoordinate, so that the sums and differences of layout never overflow.
int ClampCoordinate(int value)
{
    // A script value of 20000000 is held at 16777216.
    return std::clamp(value, -Widget::kMaxCoordinate, Widget::kMaxCoordinate);
}

rectangle ClampRect(const rectangle& rect)
{
    return {ClampCoordinate(rect.x), ClampCoordinate(rect.y), ClampCoordinate(rect.width),
            ClampCoordinate(rect.height)};
}

bool SameRect(const rectangle& a, const rectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

void Widget::SetFlag(uint32_t flag, bool on)
{
    // The early return matters for cost as well: setting a flag to the state it already has must
    // not mark the widget dirty and force a redraw.
    if (HasFlag(flag) == on)
        return;
    flags_ = on ? flags_ | flag : flags_ & ~flag;
    SetDirty(true);
}

int Widget::OnUpdate(ITarget* target, int x, int y, float dt)
{
    return hook_ ? hook_->OnUpdate(this, target, x, y, dt) : 0;
}

void Widget::OnNotify()
{
    if (hook_)
        hook_->OnNotify(this);
}

void Widget::OnActivate()
{
    if (hook_)
        hook_->OnActivate(this);
}

void Widget::Release()
{
    if (!hook_)
        return;
    // The hook hears of the release while still attached. Clearing the pointer makes a second
    // Release harmless, and the hook itself is not deleted because the manager owns it.
    hook_->OnRelease(this);
    hook_->OnDetach(this);
    hook_ = nullptr;
}

void Widget::SetHover(bool hover)
{
    if (hook_)
        hook_->SetHover(this, hover);
}

bool Widget::OnMouseMove(int x, int y)
{
    return hook_ && hook_->OnMouseMove(this, x, y);
}

bool Widget::OnLButton(bool down, int x, int y)
{
    return hook_ && hook_->OnLButton(this, down, x, y);
}

bool Widget::OnRButton(bool down, int x, int y)
{
    return hook_ && hook_->OnRButton(this, down, x, y);
}

bool Widget::OnWheel(int delta)
{
    return hook_ && hook_->OnWheel(this, delta);
}

bool Widget::OnEvent(int a, int b)
{
    return hook_ && hook_->OnEvent(this, a, b);
}

void Widget::AttachHook(WidgetHook* hook)
{
    // The old hook is told while hook_ still points to it, the new one once hook_ is already set.
    // Attaching the same hook again detaches and reattaches it.
    if (hook_)
        hook_->OnDetach(this);
    hook_ = hook;
    if (hook_)
        hook_->OnAttach(this);
}

bool Widget::Contains(int x, int y) const
{
    // Right and bottom edges are exclusive: x 10 with width 5 covers 10 to 14, and a zero size
    // contains nothing. The sums use 64 bits because a layer that follows the view can store a
    // rectangle that was never clamped.
    return x >= rect_.x && y >= rect_.y &&
           static_cast<int64_t>(x) < int64_t(rect_.x) + rect_.width &&
           static_cast<int64_t>(y) < int64_t(rect_.y) + rect_.height;
}

void Widget::SetRect(const rectangle& requested)
{
    const rectangle rect = ClampRect(requested);
    // Compared after clamping, so two different requests that clamp to the same rectangle count as
    // no change.
    if (SameRect(rect, rect_))
        return;
    rect_ = rect;
    if (owner_) {
        point anchor = GetAnchorPoint(owner_, positionBase_);
        // Keeps the offset matching the new place; otherwise the next Layout of an anchored widget
        // would move it back.
        offsetX_ = rect_.x - anchor.x;
        offsetY_ = rect_.y - anchor.y;
    }
    SetDirty(true);
}

point Widget::GetAnchorPoint(const WidgetContainer* owner, int positionBase)
{
    if (!owner)
        return {0, 0};
    const rectangle& area = owner->GetRect();
    point anchor = {area.x, area.y};
    // Centre wins if both bits of an axis are set, and no bit means the left or top edge. For an
    // owner at (100, 50) sized 200 by 80, kAnchorCentreX with kAnchorBottom gives (200, 130).
    if (positionBase & kAnchorCentreX)
        anchor.x += area.width / 2;
    else if (positionBase & kAnchorRight)
        anchor.x += area.width;
    if (positionBase & kAnchorCentreY)
        anchor.y += area.height / 2;
    else if (positionBase & kAnchorBottom)
        anchor.y += area.height;
    return anchor;
}

void Widget::SetPositionBase(int base, int offsetX, int offsetY)
{
    if (base != -1)
        positionBase_ = base;
    if (positionBase_ != 0)
        SetAutoPosition(true);
    offsetX = ClampCoordinate(offsetX);
    offsetY = ClampCoordinate(offsetY);
    offsetX_ = offsetX;
    offsetY_ = offsetY;
    // An anchored widget without an owner only stores its offsets; its rectangle stays put until a
    // later call finds an owner.
    if (positionBase_ != 0) {
        if (owner_) {
            point anchor = GetAnchorPoint(owner_, positionBase_);
            rect_.x = anchor.x + offsetX;
            rect_.y = anchor.y + offsetY;
        }
    } else {
        rect_.x = offsetX + (owner_ ? owner_->GetRect().x : 0);
        rect_.y = offsetY + (owner_ ? owner_->GetRect().y : 0);
    }
}

void Widget::ReadBoolean(ResourceManager* manager, const char* key, void (Widget::*set)(bool))
{
    int32_t value = 0;
    // A value that does not parse leaves the flag as it was.
    if (ParseInt(manager->GetWidgetValue(name_.c_str(), key), value))
        (this->*set)(value != 0);
}

bool Widget::ReadExpression(ResourceManager* manager, const char* key, int32_t& value)
{
    std::string text = manager->GetWidgetValue(name_.c_str(), key);
    double result = 0;
    // On failure value is left untouched, so callers can pass a field that already holds its
    // default.
    if (text.empty() || !CalculateWidgetProperty(manager, text.c_str(), this, result))
        return false;
    value = TruncateToInt32(result);
    return true;
}

bool Widget::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    if (!manager)
        return false;
    // Both copies are taken before ReadPositionBase, which may move rect_ itself. If Left, Top and
    // Rect then leave working's position unchanged, the comparison below finds no difference and
    // the anchored place stands.
    const point oldPosition = {rect_.x, rect_.y};
    rectangle working = rect_;
    if (!positionOnly) {
        ReadExpression(manager, "ID", id_);
        ReadBoolean(manager, "Visible", &Widget::SetVisible);
        ReadBoolean(manager, "Enabled", &Widget::SetEnabled);
        ReadBoolean(manager, "Static", &Widget::SetStatic);
        ReadBoolean(manager, "AutoSize", &Widget::SetAutoSize);
        ReadBoolean(manager, "AutoPosition", &Widget::SetAutoPosition);
    }
    if (ReadExpression(manager, "Width", rect_.width))
        working.width = rect_.width = ClampCoordinate(rect_.width);
    if (ReadExpression(manager, "Height", rect_.height))
        working.height = rect_.height = ClampCoordinate(rect_.height);
    ReadPositionBase(manager);
    ReadExpression(manager, "Left", working.x);
    ReadExpression(manager, "Top", working.y);
    ReadRect(manager, working);
    if (working.x != oldPosition.x || working.y != oldPosition.y)
        ApplyLoadedRect(working, positionOnly);
    if (!positionOnly)
        ReadHooks(manager);
    return true;
}

void Widget::ReadPositionBase(ResourceManager* manager)
{
    int32_t base = 0;
    if (!ReadExpression(manager, "PositionBase", base))
        return;
    std::string text = manager->GetWidgetValue(name_.c_str(), "PositionOffset");
    if (text.empty())
        return;
    std::vector<std::string> parts = SplitList(text);
    double x = 0, y = 0;
    // One part names a point item, two parts are expressions for x and y. Any other count, or a
    // failed expression, leaves the position rule unchanged.
    if (parts.size() == 1) {
        point offset = manager->GetPoint(parts[0].c_str());
        x = offset.x;
        y = offset.y;
    } else if (parts.size() != 2 || !CalculateWidgetProperty(manager, parts[0].c_str(), this, x) ||
               !CalculateWidgetProperty(manager, parts[1].c_str(), this, y)) {
        return;
    }
    SetPositionBase(base, TruncateToInt32(x), TruncateToInt32(y));
}

void Widget::ReadRect(ResourceManager* manager, rectangle& working)
{
    std::string text = manager->GetWidgetValue(name_.c_str(), "Rect");
    if (text.empty())
        return;
    std::vector<std::string> parts = SplitList(text);
    if (parts.size() == 1) {
        working = manager->GetRect(parts[0].c_str());
        return;
    }
    if (parts.size() != 4)
        return;
    // Collected first, so that a failure in any of the four leaves working as it was.
    double values[4];
    for (int i = 0; i < 4; ++i) {
        if (!CalculateWidgetProperty(manager, parts[i].c_str(), this, values[i]))
            return;
    }
    working = {TruncateToInt32(values[0]), TruncateToInt32(values[1]), TruncateToInt32(values[2]),
               TruncateToInt32(values[3])};
}

// Script positions are relative to the owner; the second SetRect makes them absolute.
void Widget::ApplyLoadedRect(const rectangle& working, bool positionOnly)
{
    if (owner_) {
        // With the owner at (100, 50) and a script position of (10, 20), the first call stores
        // (10, 20) and the second moves it to (110, 70).
        SetRect(working);
        if (!positionOnly || owner_->IsAutoPosition()) {
            const rectangle& area = owner_->GetRect();
            SetRect({area.x + rect_.x, area.y + rect_.y, rect_.width, rect_.height});
        }
    } else if (IsLayer() && static_cast<WidgetLayer*>(this)->FollowsView()) {
        // Stored directly, without the clamping and dirty mark of SetRect.
        rect_ = working;
    } else {
        SetRect(working);
    }
}

void Widget::ReadHooks(ResourceManager* manager)
{
    std::string name = manager->GetWidgetValue(name_.c_str(), "Hook");
    if (!name.empty()) {
        if (WidgetHook* hook = GetWidgetHook(manager, name.c_str()))
            AttachHook(hook);
    }
    // Read after "Hook", so when both keys give a hook, this one replaces the named one. It is
    // also started here, which the shared hook is not.
    std::string type = manager->GetWidgetValue(name_.c_str(), "HookType");
    if (!type.empty()) {
        if (WidgetHook* hook = CreateWidgetHook(manager, type.c_str())) {
            hook->Play();
            AttachHook(hook);
        }
    }
}

void Widget::Layout(ITarget* target)
{
    // Anchored widgets are placed from their stored offsets without reading the script; -1 keeps
    // the anchor. Other auto-positioned ones read their size and position keys again. The hook
    // comes last and so sees the updated rectangle.
    if (positionBase_ != 0) {
        SetPositionBase(-1, offsetX_, offsetY_);
    } else if (IsAutoPosition() && target && target->GetResourceManager()) {
        LoadWidgetProperties(target->GetResourceManager(), true);
    }
    if (hook_)
        hook_->Layout(this, target);
}

} // namespace RenderEngine
