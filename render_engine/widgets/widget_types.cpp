#include "render_engine/widgets/widget_types.h"

#include "render_engine/core/resource_manager.h"
#include "render_engine/widgets/bitmap_image.h"
#include "render_engine/widgets/button.h"
#include "render_engine/widgets/custom_widget.h"
#include "render_engine/widgets/image.h"
#include "render_engine/widgets/label.h"
#include "render_engine/widgets/widget_container.h"

namespace RenderEngine {

void RegisterWidgetTypes(ResourceManager& manager)
{
    manager.RegisterWidgetType("WidgetContainer", MakeWidget<WidgetContainer>);
    manager.RegisterWidgetType("Image", MakeWidget<Image>);
    manager.RegisterWidgetType("BitmapImage", MakeWidget<BitmapImage>);
    manager.RegisterWidgetType("Button", MakeWidget<Button>);
    manager.RegisterWidgetType("CustomWidget", MakeWidget<CustomWidget>);
    manager.RegisterWidgetType("Label", MakeWidget<Label>);
}

} // namespace RenderEngine
