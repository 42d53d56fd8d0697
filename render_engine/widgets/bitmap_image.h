// An image that can also show a bitmap drawn at run time with GDI, held in a texture and sprite of
// its own that lie in front of the image's picture. The list box derives from it.
#pragma once

#include "render_engine/core/texture_interface.h"
#include "render_engine/widgets/image.h"

namespace RenderEngine {

class BitmapImage : public Image {
public:
    BitmapImage() = default;
    ~BitmapImage() override;
    void Draw(ITarget* target) override;
    // Shows bitmap, with pixels of *transparent (when given) fully transparent. False without a
    // bitmap or when the texture cannot load it; the previous picture then stays.
    bool SetBitmap(HBITMAP bitmap, const COLORREF* transparent);
    Sprite* GetBitmapSprite() const { return bitmapSprite_; }

protected:
    // The texture that holds the bitmap.
    virtual ITexture* NewTexture();

private:
    ITexture* bitmapTexture_ = nullptr;
    Sprite* bitmapSprite_ = nullptr;
};

} // namespace RenderEngine
