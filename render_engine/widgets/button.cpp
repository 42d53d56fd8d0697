/*
 * Turns mouse handler calls, script keys and setters into a few state flags, from which
 * ChooseFrame picks the picture at each Draw. Changes of state mark the button dirty, and Draw
 * clears the mark. One flag, pressed_, is both the held state of a push button and the toggle
 * state in trigger mode, so OnLButton treats the two modes differently.
 */
#include "render_engine/widgets/button.h"

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/image.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

namespace {

enum Frame { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

} // namespace

void Button::ReadFlag(ResourceManager* manager, const char* key, void (Button::*set)(bool))
{
    // Text that ParseInt rejects leaves the flag as it was; a value such as 2 counts as on.
    int32_t value = 0;
    if (ParseInt(manager->GetWidgetValue(GetName().c_str(), key), value))
        (this->*set)(value != 0);
}

bool Button::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    if (manager && !positionOnly) {
        std::string name = manager->GetWidgetValue(GetName().c_str(), "Animation");
        if (!name.empty() && HasPicture(manager->GetAnimation(name.c_str())))
            SetAnimation(manager->GetAnimation(name.c_str()));
        ReadFlag(manager, "TriggerMode", &Button::SetTriggerMode);
        // TriggerMode has to be read first, since it decides whether the starting state is read at
        // all.
        if (triggerMode_)
            ReadFlag(manager, "Trigger", &Button::SetTriggered);
        focus_.Load(manager, manager->GetWidgetValue(GetName().c_str(), "focus"));
    }
    return Widget::LoadWidgetProperties(manager, positionOnly);
}

int Button::ChooseFrame() const
{
    // With fewer than four frames only the press shows: frame 1 while pressed, else 0, whatever
    // the hover or enabled state.
    if (!animation_ || animation_->GetFrameCount() < 4)
        return pressed_ ? 1 : 0;
    if (!HasFlag(kEnabled))
        return kDisabled;
    if (pressed_)
        return kPressed;
    return hover_ ? kHover : kNormal;
}

void Button::Draw(ITarget* target)
{
    if (!animation_)
        return;
    SetDirty(false);
    animation_->SetFrame(ChooseFrame());
    // What is drawn first lies in front on a target that composes front to back.
    const bool focusFirst = IsFocused() && !target->DrawsBackToFront();
    const bool focusLast = IsFocused() && target->DrawsBackToFront();
    if (focusFirst)
        focus_.Draw(target, GetRect());
    DrawSprite(GetRect().x, GetRect().y, animation_, target);
    if (focusLast)
        focus_.Draw(target, GetRect());
}

void Button::SetHover(bool hover)
{
    hover_ = hover;
    SetDirty(true);
    Widget::SetHover(hover);
}

bool Button::OnLButton(bool down, int x, int y)
{
    SetDirty(true);
    // A push button ignores a release without a press, and a second press without a release drops
    // the held state.
    if (!triggerMode_ && pressed_ == down) {
        pressed_ = false;
        return false;
    }
    Widget::OnLButton(down, x, y);
    if (down) {
        // The toggle waits for the release: from off, pressedBefore_ is false, so the button looks
        // pressed now and the release leaves it on; from on, the release leaves it off.
        pressedBefore_ = pressed_;
        pressed_ = true;
        return false;
    }
    pressed_ = triggerMode_ ? !pressedBefore_ : false;
    return Contains(x, y);
}

void Button::SetAnimation(Animation* animation)
{
    if (animation == animation_)
        return;
    animation_ = animation;
    SetDirty(true);
    if (!animation_)
        return;
    rectangle rect = GetRect();
    rect.width = animation_->GetWidth();
    SetRect(rect);
    rect.height = animation_->GetHeight();
    SetRect(rect);
}

void Button::SetTriggerMode(bool on)
{
    if (on == triggerMode_)
        return;
    triggerMode_ = on;
    SetDirty(true);
}

void Button::SetTriggered(bool on)
{
    if (on == pressed_)
        return;
    pressed_ = on;
    SetDirty(true);
}

} // namespace RenderEngine
