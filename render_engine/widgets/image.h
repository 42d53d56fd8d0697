// A widget that shows one sprite or animation at its position and takes its size from it. Images
// are Static: they take no mouse input, so clicks fall through to the widgets behind them.
#pragma once

#include "render_engine/widgets/widget.h"

namespace RenderEngine {

class Sprite;

class Image : public Widget {
public:
    Image();
    // A full load reads "Sprite", then "Animation", then the common keys, so expressions such as
    // "-Height" already see the picture's size.
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    void Draw(ITarget* target) override;
    // Advances an animation and redraws while the picture changes.
    int OnUpdate(ITarget* target, int x, int y, float dt) override;

    // The image takes the sprite's size; the sprite stays owned by its creator.
    void SetSprite(Sprite* sprite);
    Sprite* GetSprite() const { return sprite_; }

protected:
    // Draws the picture if the image is Visible.
    void DrawPicture(ITarget* target);

private:
    Sprite* sprite_ = nullptr;
};

// A sprite or animation the manager made from a name that names no picture shows nothing; such a
// name leaves a widget's picture unset.
bool HasPicture(const Sprite* sprite);

} // namespace RenderEngine
