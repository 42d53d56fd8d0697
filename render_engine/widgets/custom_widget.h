// A widget whose drawing is a callback of the application, such as a progress display drawn by
// code rather than from skin pictures.
#pragma once

#include "render_engine/widgets/widget.h"

namespace RenderEngine {

class CustomWidget;

using CustomDrawFunction = void (*)(void* userData, CustomWidget* widget, ITarget* target);

class CustomWidget : public Widget {
public:
    void Draw(ITarget* target) override;
    void SetDrawCallback(void* userData, CustomDrawFunction callback);

private:
    void* userData_ = nullptr;
    CustomDrawFunction callback_ = nullptr;
};

} // namespace RenderEngine
