#include "render_engine/extensions/list_text_surface.h"

namespace RenderEngine {

ListTextSurface* NewListTextSurface()
{
    return nullptr;
}

} // namespace RenderEngine
