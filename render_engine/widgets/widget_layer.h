// The root container the render target keeps in its layer stack: it follows the view size, is
// the only container that reads the mouse while it is the top layer, and hands a clicked
// widget's id to the application's click callback.
#pragma once

#include "render_engine/widgets/widget_container.h"

namespace RenderEngine {

class WidgetLayer;

using LayerClickFunction = bool (*)(void* userData, WidgetLayer* layer, int id);

class WidgetLayer : public WidgetContainer {
public:
    WidgetLayer() { AddFlags(kLayer | kAutoPosition); }
    ~WidgetLayer() override = default;
    // As for a container; a script position other than (0, 0) ends following the view.
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    void Draw(ITarget* target) override { WidgetContainer::Draw(target); }
    int OnUpdate(ITarget* target, int x, int y, float dt) override;
    // Builds the layer's widget tree from its script definition, then activates it.
    void OnActivate() override;
    void Layout(ITarget* target) override;
    void SetRect(const rectangle& rect) override;
    virtual bool OnClick(int id);

    void SetTarget(ITarget* target) { target_ = target; }
    bool FollowsView() const { return followsView_; }
    void SetClickCallback(void* userData, LayerClickFunction callback)
    {
        clickUserData_ = userData;
        clickCallback_ = callback;
    }

private:
    int UpdateInBackground(ITarget* target, float dt);

    bool followsView_ = true;
    ITarget* target_ = nullptr;
    void* clickUserData_ = nullptr;
    LayerClickFunction clickCallback_ = nullptr;
};

} // namespace RenderEngine
