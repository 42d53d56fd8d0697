/*
 * Hands out a new Texture that the caller has to delete.
 */
#include "render_engine/widgets/drawn_texture.h"

#include "render_engine/core/texture.h"

namespace RenderEngine {

ITexture* NewDrawnTexture()
{
    return new Texture;
}

} // namespace RenderEngine
