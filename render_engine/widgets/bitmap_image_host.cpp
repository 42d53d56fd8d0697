#include "bitmap_image.h"

namespace RenderEngine {

// Without GDI there is no bitmap to load; tests supply a texture of their own.
ITexture* BitmapImage::NewTexture()
{
    return nullptr;
}

} // namespace RenderEngine
