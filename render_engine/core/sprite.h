// A drawable part of a texture: a source rectangle, a hotspot placed at the drawing position and
// an alpha. Sprites remember when they changed so the widgets showing them can redraw the change
// in two consecutive frames.
#pragma once

#include "render_engine/core/draw_target.h"

namespace RenderEngine {

class ITexture;

// Tile modes of DrawSpriteTiled.
enum TileMode { kTileNone = 0, kTileHorizontal = 1, kTileVertical = 2, kTileBoth = 3 };

class Sprite {
public:
    Sprite() = default;
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    virtual ~Sprite() = default;
    virtual void Update(DrawTarget* target, float dt);
    // A texture given to a sprite without a size takes the whole picture as its rectangle.
    virtual void SetTexture(ITexture* texture);
    virtual void SetTextureRect(const rectangle& rect);
    virtual void SetHotspot(const point& hotspot);

    // 0 draws nothing, 1 to 254 blends, anything else draws opaque.
    void SetAlpha(int alpha);
    ITexture* GetTexture() const { return texture_; }
    const rectangle& GetTextureRect() const { return textureRect_; }
    const point& GetHotspot() const { return hotspot_; }
    int GetAlpha() const { return alpha_; }
    int GetWidth() const { return textureRect_.width; }
    int GetHeight() const { return textureRect_.height; }

    // True from a change until the sprite was drawn in a frame later than the first drawing.
    bool HasChanged() const { return changeState_ != changeStamp_; }
    void MarkChanged() { changeState_ = -1; }
    // Moves the change tracking on for a drawing at engine time.
    void NoteDrawn(float time);

protected:
    ITexture* texture_ = nullptr; // owned by the resource manager
    rectangle textureRect_ = {0, 0, 0, 0};
    point hotspot_ = {0, 0};
    int alpha_ = -1;
    float changeState_ = 0;
    float changeStamp_ = 0;
};

// Draws sprite with its hotspot at (x, y); the clipped forms cut the picture at the right and
// bottom to at most clipWidth by clipHeight.
void DrawSprite(int x, int y, Sprite* sprite, DrawTarget* target);
void DrawSprite(int x, int y, Sprite* sprite, DrawTarget* target, int clipWidth, int clipHeight);
// Covers area with sprite in a tile mode; the last column and row are cut to the area.
void DrawSpriteTiled(int tileMode, Sprite* sprite, const rectangle& area, DrawTarget* target);

} // namespace RenderEngine
