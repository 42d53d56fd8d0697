// A push button drawn from a four-frame animation (normal, hover, pressed, disabled) that reports
// a click when the left button is released over it after a press on it. In trigger mode it is a
// two-state toggle, a check box, whose state the application reads with IsTriggered. A focused
// button shows the focus its script's "focus" key describes (see FocusFrame).
#pragma once

#include "render_engine/widgets/focus_frame.h"
#include "render_engine/widgets/widget.h"

namespace RenderEngine {

class Animation;

class Button : public Widget {
public:
    // A full load reads "Animation", "TriggerMode", "Trigger" (in trigger mode), "focus", then
    // the common keys.
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    // Chooses the frame from the state, with the focus in front of it while focused; the button
    // never advances its animation, which other widgets naming the same animation share.
    void Draw(ITarget* target) override;
    void SetHover(bool hover) override;
    // A release reports the click only inside the button and only after a press on it.
    bool OnLButton(bool down, int x, int y) override;

    // The button takes the size of the animation's frame; the animation is not owned.
    void SetAnimation(Animation* animation);
    Animation* GetAnimation() const { return animation_; }
    void SetTriggerMode(bool on);
    bool IsTriggerMode() const { return triggerMode_; }
    // In trigger mode, the toggle state; otherwise whether the button is held down.
    bool IsTriggered() const { return pressed_; }
    void SetTriggered(bool on);
    bool IsHovered() const { return hover_; }
    // The frame Draw shows for the current state.
    int ChooseFrame() const;

private:
    void ReadFlag(ResourceManager* manager, const char* key, void (Button::*set)(bool));

    bool triggerMode_ = false;
    bool hover_ = false;
    bool pressed_ = false;
    bool pressedBefore_ = false;
    Animation* animation_ = nullptr;
    FocusFrame focus_;
};

} // namespace RenderEngine
