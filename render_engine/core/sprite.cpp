/*
 * Draws sprites, singly or tiled, and tracks when a change has been shown. Setters that alter
 * something set the change state to -1; each drawing that finds a texture passes through
 * DrawClipped, where NoteDrawn moves the state on using the target's time. A fresh texture counts
 * as a change of the sprite too. Tiling is repeated clipped drawing, so it follows the same path.
 */
#include "render_engine/core/sprite.h"

#include <algorithm>

#include "render_engine/core/texture_interface.h"

namespace RenderEngine {

namespace {

bool SameRect(const rectangle& a, const rectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

void DrawClipped(int x, int y, Sprite* sprite, DrawTarget* target, const int* clip)
{
    ITexture* texture = sprite ? sprite->GetTexture() : nullptr;
    if (!texture)
        return;
    // This must come before the texture is drawn, since drawing can end its freshness, and before
    // NoteDrawn, which would otherwise miss the change.
    if (texture->IsFresh())
        sprite->MarkChanged();
    // Noted ahead of the alpha test so that a change to alpha 0 is tracked although nothing gets
    // drawn.
    sprite->NoteDrawn(target->GetTime());
    rectangle source = sprite->GetTextureRect();
    if (clip) {
        // Only the extent shrinks; the source origin stays, so the cut falls on the right and
        // bottom.
        source.width = std::min(source.width, clip[0]);
        source.height = std::min(source.height, clip[1]);
    }
    int alpha = sprite->GetAlpha();
    if (alpha == 0)
        return;
    int left = x - sprite->GetHotspot().x;
    int top = y - sprite->GetHotspot().y;
    if (alpha > 0 && alpha < 255)
        texture->DrawAlpha(target, left, top, source, alpha);
    else
        texture->Draw(target, left, top, source);
}

} // namespace

void Sprite::Update(DrawTarget*, float)
{
    if (texture_ && texture_->IsFresh())
        changeState_ = -1;
}

void Sprite::SetTexture(ITexture* texture)
{
    if (texture != texture_)
        changeState_ = -1;
    texture_ = texture;
    // A rectangle that already has a size survives a change of texture, so the sprite then shows
    // the same region of the new picture.
    if (texture && (textureRect_.width <= 0 || textureRect_.height <= 0))
        textureRect_ = {0, 0, texture->GetWidth(), texture->GetHeight()};
}

void Sprite::SetTextureRect(const rectangle& rect)
{
    if (SameRect(rect, textureRect_))
        return;
    textureRect_ = rect;
    changeState_ = -1;
}

void Sprite::SetHotspot(const point& hotspot)
{
    if (hotspot.x == hotspot_.x && hotspot.y == hotspot_.y)
        return;
    hotspot_ = hotspot;
    changeState_ = -1;
}

void Sprite::SetAlpha(int alpha)
{
    if (alpha == alpha_)
        return;
    alpha_ = alpha;
    changeState_ = -1;
}

// After a change, a drawing at time 5.0 sets state 0 and stamp 5.0, which still differ. More
// drawings at 5.0 alter nothing; one at 5.1 sets the state to 5.0, the two match and HasChanged
// turns false.
void Sprite::NoteDrawn(float time)
{
    if (changeState_ < 0) {
        changeState_ = 0;
        changeStamp_ = time;
    } else if (changeState_ == 0 && time > changeStamp_) {
        changeState_ = changeStamp_;
    }
}

void DrawSprite(int x, int y, Sprite* sprite, DrawTarget* target)
{
    DrawClipped(x, y, sprite, target, nullptr);
}

void DrawSprite(int x, int y, Sprite* sprite, DrawTarget* target, int clipWidth, int clipHeight)
{
    const int clip[2] = {clipWidth, clipHeight};
    DrawClipped(x, y, sprite, target, clip);
}

void DrawSpriteTiled(int tileMode, Sprite* sprite, const rectangle& area, DrawTarget* target)
{
    // The size checks also protect the loops: a step of 0 would never reach the edge.
    if (!sprite || area.width <= 0 || area.height <= 0 || sprite->GetWidth() <= 0 ||
        sprite->GetHeight() <= 0)
        return;
    const int right = area.x + area.width;
    const int bottom = area.y + area.height;
    const int stepX = sprite->GetWidth();
    const int stepY = sprite->GetHeight();
    switch (tileMode) {
    case kTileHorizontal:
        // With an area 25 wide at x 0 and a sprite 10 wide, tiles start at 0, 10 and 20, and the
        // last is cut to 5.
        for (int x = area.x; x < right; x += stepX)
            DrawSprite(x, area.y, sprite, target, right - x, area.height);
        break;
    case kTileVertical:
        for (int y = area.y; y < bottom; y += stepY)
            DrawSprite(area.x, y, sprite, target, area.width, bottom - y);
        break;
    case kTileBoth:
        for (int y = area.y; y < bottom; y += stepY) {
            for (int x = area.x; x < right; x += stepX)
                DrawSprite(x, y, sprite, target, right - x, bottom - y);
        }
        break;
    default: DrawSprite(area.x, area.y, sprite, target, area.width, area.height); break;
    }
}

} // namespace RenderEngine
