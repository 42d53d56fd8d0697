// The mouse routing of a container: this frame's buttons and wheel, the hovered child and the
// child holding the mouse capture. It turns button changes into the handlers of the child under
// the mouse (or of the captured one) and reports a clicked child's id.
#pragma once

#include <cstdint>

namespace RenderEngine {

class ITarget;
class Widget;
class WidgetContainer;

class ContainerInput {
public:
    enum ButtonBit : uint32_t {
        kLeftDown = 1,
        kLeftWasDown = 2,
        kRightDown = 4,
        kRightWasDown = 8,
        kRouted = 0x10,
    };

    explicit ContainerInput(WidgetContainer& container) : container_(container) {}
    ContainerInput(const ContainerInput&) = delete;
    ContainerInput& operator=(const ContainerInput&) = delete;

    // Reads this frame's mouse at (x, y) and updates the children front to back: the captured
    // one first, else hit-testing them. The id of a clicked widget, or what a child reported.
    int Route(ITarget* target, int x, int y, float dt);
    // This frame's button changes as calls of w's handlers; true when one reported a click.
    bool HandleButtons(Widget* w);
    // Whether the container gets the mouse this frame.
    bool IsRouted() const { return (buttonState_ & kRouted) != 0; }
    void SetRouted(bool routed);
    // Forgets the captured and the hovered child, as when the children go.
    void Forget() { captured_ = hovered_ = nullptr; }

    Widget* GetCaptured() const { return captured_; }
    Widget* GetHovered() const { return hovered_; }

private:
    void ReadButtons(ITarget* target);
    int UpdateCaptured(ITarget* target, int x, int y, float dt);
    int UpdateAndHitTest(ITarget* target, int x, int y, float dt);

    WidgetContainer& container_;
    uint32_t buttonState_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    int wheel_ = 0;
    Widget* captured_ = nullptr;
    Widget* hovered_ = nullptr;
};

} // namespace RenderEngine
