// Evaluates a numeric widget property such as "(OwnerWidth - Width)/2": a calculator whose
// variables are the widget's rectangle and its owner's, with every other identifier read as a
// dimension of the skin script.
#pragma once

#include "render_engine/core/calculator.h"

namespace RenderEngine {

class ResourceManager;
class Widget;

class WidgetPropertyCalculator : public Calculator {
public:
    WidgetPropertyCalculator(Widget* widget, ResourceManager* manager)
        : widget_(widget), manager_(manager)
    {
    }
    // "Left", "Top", "Width" and "Height" of the widget, and of its owner as "OwnerLeft" and so
    // on, take the value truncated toward zero; other names are logged and change nothing.
    bool SetVariable(const std::string& name, const Complex& value, std::string& error) override;
    // The geometry names first, then the identifier at the start of text as a dimension.
    size_t MatchVariable(const char* text, size_t length, Complex& value) override;

private:
    Widget* widget_;
    ResourceManager* manager_;
};

// Evaluates a property expression over widget's geometry; value stays unchanged on failure.
bool CalculateWidgetProperty(ResourceManager* manager, const char* expression, Widget* widget,
                             double& value);

} // namespace RenderEngine
