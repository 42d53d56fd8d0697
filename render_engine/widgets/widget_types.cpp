#include "widget_types.h"

#include "bitmap_image.h"
#include "button.h"
#include "custom_widget.h"
#include "image.h"
#include "label.h"
#include "resource_manager.h"
#include "widget_container.h"

namespace RenderEngine {

namespace {

template <class Type> Widget* MakeWidget()
{
    return new Type;
}

} // namespace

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
