#include "render_engine/widgets/image.h"

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/i_target.h"

namespace RenderEngine {

bool HasPicture(const Sprite* sprite)
{
    return sprite && sprite->GetTexture();
}

Image::Image()
{
    SetStatic(true);
}

bool Image::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    if (manager && !positionOnly) {
        std::string sprite = manager->GetWidgetValue(GetName().c_str(), "Sprite");
        if (!sprite.empty() && HasPicture(manager->GetSprite(sprite.c_str())))
            SetSprite(manager->GetSprite(sprite.c_str()));
        std::string animation = manager->GetWidgetValue(GetName().c_str(), "Animation");
        if (!animation.empty() && HasPicture(manager->GetAnimation(animation.c_str())))
            SetSprite(manager->GetAnimation(animation.c_str()));
    }
    return Widget::LoadWidgetProperties(manager, positionOnly);
}

void Image::DrawPicture(ITarget* target)
{
    if (IsVisible() && sprite_)
        DrawSprite(GetRect().x, GetRect().y, sprite_, target);
}

void Image::Draw(ITarget* target)
{
    SetDirty(false);
    DrawPicture(target);
}

int Image::OnUpdate(ITarget* target, int x, int y, float dt)
{
    if (sprite_) {
        sprite_->Update(target, dt);
        if (sprite_->HasChanged())
            SetDirty(true);
    }
    return Widget::OnUpdate(target, x, y, dt);
}

void Image::SetSprite(Sprite* sprite)
{
    if (sprite == sprite_)
        return;
    sprite_ = sprite;
    SetDirty(true);
    if (!sprite_)
        return;
    rectangle rect = GetRect();
    rect.width = sprite_->GetWidth();
    SetRect(rect);
    rect.height = sprite_->GetHeight();
    SetRect(rect);
}

} // namespace RenderEngine
