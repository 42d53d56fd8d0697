#include "drawn_texture.h"

namespace RenderEngine {

ITexture* NewDrawnTexture()
{
    return nullptr;
}

} // namespace RenderEngine
