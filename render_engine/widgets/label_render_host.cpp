#include "render_engine/widgets/label.h"

namespace RenderEngine {

// Without GDI there is nothing to draw the caption with; the label keeps no text picture.
void Label::RenderBitmap() {}

} // namespace RenderEngine
