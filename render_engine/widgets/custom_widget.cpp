#include "render_engine/widgets/custom_widget.h"

namespace RenderEngine {

// The drawing, clearing the dirty mark included, is the callback's; user data alone calls nothing.
void CustomWidget::Draw(ITarget* target)
{
    if (callback_)
        callback_(userData_, this, target);
}

void CustomWidget::SetDrawCallback(void* userData, CustomDrawFunction callback)
{
    userData_ = userData;
    callback_ = callback;
    SetDirty(true);
}

} // namespace RenderEngine
