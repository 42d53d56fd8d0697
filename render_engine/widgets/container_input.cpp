/*
 * Routes one frame of mouse input through a container's children. Route stores the position and
 * buttons, then goes to the captured widget if there is one, else to the frontmost child under the
 * mouse; both paths deliver button changes through HandleButtons, which also sets the capture on a
 * press. Handlers may push or remove layers, and removal deletes them, so both paths ask
 * LayersChanged along the way and return 0 instead of walking on through the children.
 */
#include "render_engine/widgets/container_input.h"

#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

namespace {

bool LayersChanged(ITarget* target)
{
    return target && target->LayersChanged();
}

bool AcceptsMouse(Widget* w)
{
    return w->IsEnabled() && w->IsVisible() && !w->IsStatic();
}

} // namespace

void ContainerInput::SetRouted(bool routed)
{
    buttonState_ = routed ? buttonState_ | kRouted : buttonState_ & ~kRouted;
}

// Last frame's down bits become was-down bits, so the left button's two bits read 1 on a press, 1
// | 2 = 3 while held and 2 on the release. When routing stops, a held button reads as up and so
// yields one release.
void ContainerInput::ReadButtons(ITarget* target)
{
    uint32_t state = buttonState_ & kRouted;
    if (buttonState_ & kLeftDown)
        state |= kLeftWasDown;
    if (buttonState_ & kRightDown)
        state |= kRightWasDown;
    if (IsRouted() && target->ButtonHeld(ITarget::kLeftButton))
        state |= kLeftDown;
    if (IsRouted() && target->ButtonHeld(ITarget::kRightButton))
        state |= kRightDown;
    buttonState_ = state;
    wheel_ = target->GetWheelDelta();
}

int ContainerInput::Route(ITarget* target, int x, int y, float dt)
{
    mouseX_ = x;
    mouseY_ = y;
    if (target)
        ReadButtons(target);
    if (captured_)
        return UpdateCaptured(target, x, y, dt);
    return UpdateAndHitTest(target, x, y, dt);
}

int ContainerInput::UpdateCaptured(ITarget* target, int x, int y, float dt)
{
    // Kept in a local because the capture may be cleared before the held widget's work is done.
    Widget* held = captured_;
    int result = held->GetId();
    if (!(buttonState_ & (kLeftDown | kRightDown)))
        captured_ = nullptr; // this frame's release is still handled below
    bool clicked = HandleButtons(held);
    if (LayersChanged(target))
        return 0;
    if (!clicked && held != &container_) {
        // The captured child gets the real mouse position even outside itself.
        int childResult = held->OnUpdate(target, mouseX_, mouseY_, dt);
        if (LayersChanged(target))
            return 0;
        // Just a container's positive result counts as a click here, and what it reported then
        // replaces its own id.
        if (childResult > 0 && held->IsContainer()) {
            clicked = true;
            result = childResult;
        }
    }
    if (held == &container_ && AcceptsMouse(&container_) && container_.GetHook())
        container_.GetHook()->OnUpdate(&container_, target, x, y, dt);
    if (clicked) {
        captured_ = nullptr;
        return result;
    }
    // A handler may have disabled or hidden the widget, which must not keep the mouse then.
    if (captured_ && !AcceptsMouse(captured_))
        captured_ = nullptr;
    for (Widget* child = container_.LastChild(); child; child = child->GetPrevious()) {
        if (child == held)
            continue;
        if (int childResult = child->OnUpdate(target, x, y, dt))
            return childResult;
        if (LayersChanged(target))
            return 0;
    }
    return 0;
}

int ContainerInput::UpdateAndHitTest(ITarget* target, int x, int y, float dt)
{
    // Closes at the first child that takes the mouse; those behind it still get OnUpdate but
    // neither hover nor buttons.
    bool hitOpen = true;
    for (Widget* child = container_.LastChild(); child; child = child->GetPrevious()) {
        if (int childResult = child->OnUpdate(target, x, y, dt))
            return childResult;
        if (LayersChanged(target))
            return 0;
        if (!hitOpen || !AcceptsMouse(child) || !child->Contains(mouseX_, mouseY_))
            continue;
        if (hovered_ != child) {
            if (hovered_)
                hovered_->SetHover(false);
            child->SetHover(true);
            hovered_ = child;
        }
        if (LayersChanged(target))
            return 0;
        if (HandleButtons(child))
            return child->GetId();
        hitOpen = false;
    }
    // The container handles the mouse itself only where no child took it.
    if (!hitOpen)
        return 0;
    if (hovered_) {
        hovered_->SetHover(false);
        hovered_ = nullptr;
    }
    if (container_.Contains(mouseX_, mouseY_) && AcceptsMouse(&container_) &&
        HandleButtons(&container_))
        return container_.GetId();
    return 0;
}

bool ContainerInput::HandleButtons(Widget* w)
{
    if (!AcceptsMouse(w))
        return false;
    const uint32_t state = buttonState_;
    const bool leftPressed = (state & kLeftDown) && !(state & kLeftWasDown);
    const bool rightPressed = (state & kRightDown) && !(state & kRightWasDown);
    const bool leftReleased = (state & kLeftWasDown) && !(state & kLeftDown);
    const bool rightReleased = (state & kRightWasDown) && !(state & kRightDown);
    bool clicked = false;
    if (leftPressed) {
        captured_ = w;
        clicked = w->OnLButton(true, mouseX_, mouseY_);
    }
    if (rightPressed) {
        captured_ = w;
        clicked = clicked || w->OnRButton(true, mouseX_, mouseY_);
    }
    if (leftReleased && !clicked)
        clicked = w->OnLButton(false, mouseX_, mouseY_);
    if (rightReleased && !clicked)
        clicked = w->OnRButton(false, mouseX_, mouseY_);
    // Wheel and movement come last and are skipped once a button has reported a click.
    if (wheel_ != 0 && !clicked)
        clicked = w->OnWheel(wheel_);
    if (!clicked)
        clicked = w->OnMouseMove(mouseX_, mouseY_);
    return clicked;
}

} // namespace RenderEngine
