/*
 * Gives a bitmap image a new Texture, which its destructor deletes.
 */
#include "bitmap_image.h"
#include "texture.h"

namespace RenderEngine {

ITexture* BitmapImage::NewTexture()
{
    return new Texture;
}

} // namespace RenderEngine
