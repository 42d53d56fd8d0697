/*
 * Composes a frame front to back into the canvas, so what is drawn first stays in front and the
 * backgrounds come last. DrawWidget pushes the widget's dirty state for the length of its Draw,
 * and a nested call then returns to its parent's state. Without a canvas, which SetViewRect
 * creates, drawing and presenting do nothing.
 */
#include "render_engine/widgets/target.h"

#include "render_engine/core/sprite.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_layer.h"

namespace RenderEngine {

uint16_t ColourTo565(uint32_t colour)
{
    // Each channel loses its low bits: 0x00FF8040 has red 0x40, green 0x80 and blue 0xFF, giving
    // 8, 32 and 31, packed as 0x441F.
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
}

Target::~Target()
{
    Shutdown();
    delete canvas_;
}

void Target::SetViewRect(const rectangle* view)
{
    ITarget::SetViewRect(view);
    delete canvas_;
    canvas_ = nullptr;
    // Pointers taken earlier from GetCanvas are dead by now. An invalid new canvas is dropped,
    // leaving canvas_ null.
    WCanvas* canvas = new WCanvas(view_.width, view_.height);
    if (canvas && canvas->IsValid())
        canvas_ = canvas;
    else
        delete canvas;
}

void Target::SetDirtyModeFromStack()
{
    // The stack starts with a zero entry, so back() stays valid after the outermost pop.
    canvas_->DirtyMode = dirtyStack_.back() != 0 ? 1 : 0;
}

void Target::DrawWidget(Widget* widget)
{
    if (!widget || !canvas_)
        return;
    dirtyStack_.push_back(widget->IsDirty() ? 1 : 0);
    SetDirtyModeFromStack();
    widget->Draw(this);
    dirtyStack_.pop_back();
    SetDirtyModeFromStack();
}

void Target::RenderFrame()
{
    if (!canvas_)
        return;
    const rectangle whole = {0, 0, view_.width, view_.height};
    for (size_t i = layers_.size(); i-- > 0;) {
        WidgetLayer* layer = layers_[i];
        // Like every widget, a layer forces its blocks only when it is dirty: its background
        // changed, or it moved.
        if (layer->IsVisible())
            DrawWidget(layer);
        // Submitted right after the top layer, the shade lies in front of every lower layer.
        if (shade_ && layers_.size() > 1 && i == layers_.size() - 1)
            DrawSpriteTiled(kTileBoth, shade_, whole, this);
    }
    if (background_)
        DrawSpriteTiled(backgroundTileMode_, background_, whole, this);
    if (backgroundColorEnabled_)
        canvas_->FillAll(ColourTo565(backgroundColor_));
    lastFrameChanged_ = canvas_->HasChangedBlocks();
}

Result Target::PresentBlocks(WCanvas::BlockCopy copy, void* context)
{
    if (!canvas_)
        return 0;
    RenderFrame();
    return canvas_->PresentBlocks(copy, context);
}

} // namespace RenderEngine
