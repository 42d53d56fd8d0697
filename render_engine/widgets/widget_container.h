// A widget holding child widgets: it draws them over an optional background sprite, hit-tests
// them, tracks the hovered child and the child holding the mouse capture, turns button changes
// into the children's button handlers and reports a clicked child's id upward.
#pragma once

#include "render_engine/widgets/widget.h"

namespace RenderEngine {

class Sprite;

class WidgetContainer : public Widget {
public:
    enum ButtonBit : uint32_t {
        kLeftDown = 1,
        kLeftWasDown = 2,
        kRightDown = 4,
        kRightWasDown = 8,
        kRouted = 0x10,
    };

    WidgetContainer() { AddFlags(kContainer); }
    ~WidgetContainer() override { Clear(); }
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    void Draw(ITarget* target) override;
    int OnUpdate(ITarget* target, int x, int y, float dt) override;
    void OnNotify() override;
    void OnActivate() override;
    void Release() override;
    void Layout(ITarget* target) override;
    // Moves the children along with the container.
    void SetRect(const rectangle& rect) override;
    // Releases and deletes every child.
    virtual void Clear();
    // Tile mode 0 gives the container the sprite's size.
    virtual void SetBackground(Sprite* sprite, int tileMode);

    // Takes ownership; the child is moved by the container's position and becomes the front-most.
    void AddChild(Widget* widget);
    // The first direct child with id; grandchildren are not searched.
    Widget* FindChild(int id);
    // This frame's button changes as calls of w's handlers; true when one reported a click.
    bool HandleButtons(Widget* w);

    Widget* GetFirstChild() const { return firstChild_; }
    Widget* GetCaptured() const { return captured_; }
    Widget* GetHovered() const { return hovered_; }
    Sprite* GetBackground() const { return background_; }
    bool IsRouted() const { return (buttonState_ & kRouted) != 0; }

protected:
    void SetRouted(bool routed);
    // The update scope: the Updating flag and the mouse routing from the owner.
    void BeginUpdate();
    void EndUpdate(Widget* capturedBefore);
    int UpdateContents(ITarget* target, int x, int y, float dt);
    void LoadBackground(ResourceManager* manager);
    void LoadChildren(ResourceManager* manager);
    // Whether name is the definition of this container or of one that holds it.
    bool IsOwnDefinition(const std::string& name) const;

private:
    void ReadButtons(ITarget* target);
    int UpdateCaptured(ITarget* target, int x, int y, float dt);
    int UpdateAndHitTest(ITarget* target, int x, int y, float dt);
    void MoveChildren(int dx, int dy, ITarget* target, bool fromLayout);
    bool AcceptsMouse(Widget* w);
    Widget* LastChild() const;

    uint32_t buttonState_ = 0;
    Sprite* background_ = nullptr; // owned by the resource manager
    int tileMode_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
    int wheel_ = 0;
    Widget* firstChild_ = nullptr;
    Widget* captured_ = nullptr;
    Widget* hovered_ = nullptr;
    bool readyCheck_ = false;
};

} // namespace RenderEngine
