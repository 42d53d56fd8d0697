/*
 * Keeps a run-time bitmap as a texture and sprite beside the inherited picture and draws the two
 * in the order the target composes in. SetBitmap fills the texture and Draw looks just at the
 * sprite, so until a load has succeeded the image draws its picture alone.
 */
#include "render_engine/widgets/bitmap_image.h"

#include "render_engine/core/sprite.h"
#include "render_engine/widgets/drawn_texture.h"
#include "render_engine/widgets/i_target.h"

namespace RenderEngine {

namespace {

// CLR_INVALID: the texture then keeps every pixel opaque.
constexpr COLORREF kNoTransparentPixels = 0xFFFFFFFF;

} // namespace

ITexture* BitmapImage::NewTexture()
{
    return NewDrawnTexture();
}

BitmapImage::~BitmapImage()
{
    // The sprite was given the texture, so it goes first.
    delete bitmapSprite_;
    delete bitmapTexture_;
}

// The bitmap lies in front of the image's picture, whichever order the target draws in.
void BitmapImage::Draw(ITarget* target)
{
    SetDirty(false);
    if (!bitmapSprite_) {
        DrawPicture(target);
        return;
    }
    const int x = GetRect().x, y = GetRect().y;
    if (target->DrawsBackToFront()) {
        DrawPicture(target);
        DrawSprite(x, y, bitmapSprite_, target);
    } else {
        DrawSprite(x, y, bitmapSprite_, target);
        DrawPicture(target);
    }
}

bool BitmapImage::SetBitmap(HBITMAP bitmap, const COLORREF* transparent)
{
    SetDirty(true);
    if (!bitmap)
        return false;
    if (!bitmapTexture_)
        bitmapTexture_ = NewTexture();
    if (!bitmapTexture_ ||
        !bitmapTexture_->LoadFromBitmap(bitmap, transparent ? *transparent : kNoTransparentPixels))
        return false;
    // Later bitmaps load into the same texture, so the sprite made on the first success goes on
    // serving.
    if (!bitmapSprite_) {
        bitmapSprite_ = new Sprite;
        bitmapSprite_->SetTexture(bitmapTexture_);
    }
    return true;
}

} // namespace RenderEngine
