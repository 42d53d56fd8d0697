// Without a window system the composed frame is only ended; tests read the canvas instead.
#include "render_engine/widgets/target.h"

namespace RenderEngine {

void Target::Paint(HDC__*) {}

void Target::Present()
{
    PresentBlocks(nullptr, nullptr);
}

} // namespace RenderEngine
