// Property expressions and typed script values as a skin writes them: the text is evaluated over
// a widget inside a container, with the script's dimensions as further names, and read as every
// kind of script value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_property_calculator.h"

using namespace RenderEngine;

namespace {

class PlainWidget : public Widget {
public:
    void Draw(ITarget*) override {}
};

const char kScript[] = R"({ "Dimension": { "Margin": 5, "Gap": -3, "Big": 2147483647 } })";

struct Scene {
    Scene()
    {
        manager.LoadScript(kScript, sizeof kScript - 1);
        owner.SetRect({10, 20, 300, 200});
        widget = new PlainWidget;
        owner.AddChild(widget);
    }
    ResourceManager manager;
    WidgetContainer owner;
    Widget* widget;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene scene;
    const std::string text(reinterpret_cast<const char*>(data), size);
    scene.widget->SetRect({1, 2, 30, 40});
    double number = 0;
    CalculateWidgetProperty(&scene.manager, text.c_str(), scene.widget, number);
    TruncateToInt32(number);

    int32_t integer = 0;
    ParseInt(text, integer);
    ParseFloat(text, number);
    point at = {0, 0};
    ParsePoint(text, at);
    rectangle rect = {0, 0, 0, 0};
    ParseRect(text, rect);
    uint32_t colour = 0;
    ParseColor(text, colour);
    return 0;
}
