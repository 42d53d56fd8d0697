#include "drawn_texture.h"

#include "texture.h"

namespace RenderEngine {

ITexture* NewDrawnTexture()
{
    return new Texture;
}

} // namespace RenderEngine
