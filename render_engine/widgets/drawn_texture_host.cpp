/*
 * Yields no texture, so a caller must test for null first.
 */
#include "render_engine/widgets/drawn_texture.h"

namespace RenderEngine {

ITexture* NewDrawnTexture()
{
    return nullptr;
}

} // namespace RenderEngine
