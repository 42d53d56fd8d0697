// A widget holding child widgets: it owns them, moves them along, draws them over an optional
// background sprite and hands them the mouse through its ContainerInput, which reports a clicked
// child's id upward.
#pragma once

#include "render_engine/widgets/container_input.h"
#include "render_engine/widgets/widget.h"

namespace RenderEngine {

class Sprite;

class WidgetContainer : public Widget {
public:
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

    Widget* GetFirstChild() const { return firstChild_; }
    // The front-most child.
    Widget* LastChild() const;
    Widget* GetCaptured() const { return input_.GetCaptured(); }
    Widget* GetHovered() const { return input_.GetHovered(); }
    bool IsRouted() const { return input_.IsRouted(); }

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
    void MoveChildren(int dx, int dy, ITarget* target, bool fromLayout);

    ContainerInput input_{*this};
    Sprite* background_ = nullptr; // owned by the resource manager
    int tileMode_ = 0;
    Widget* firstChild_ = nullptr;
    bool readyCheck_ = false;
};

} // namespace RenderEngine
