#include "render_engine/widgets/widget_property_calculator.h"

#include <cmath>
#include <cstring>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_container.h"

namespace RenderEngine {

namespace {

const char kComplexValue[] = "Error: Complex value";

enum Part { kLeft, kTop, kWidth, kHeight, kRight, kBottom };

struct GeometryName {
    const char* name;
    Part part;
};

// In the order they are tested; no name is a prefix of an earlier one.
const GeometryName kNames[] = {{"Left", kLeft},     {"Top", kTop},     {"Width", kWidth},
                               {"Height", kHeight}, {"Right", kRight}, {"Bottom", kBottom}};

double ReadPart(const rectangle& rect, Part part)
{
    switch (part) {
    case kLeft: return rect.x;
    case kTop: return rect.y;
    case kWidth: return rect.width;
    case kHeight: return rect.height;
    case kRight: return double(rect.x) + rect.width;
    case kBottom: return double(rect.y) + rect.height;
    }
    return 0;
}

// The part named by text after prefix, or -1; only the four settable parts when settable.
int FindPart(const char* text, size_t length, const char* prefix, size_t& matched)
{
    const size_t prefixLength = std::strlen(prefix);
    if (length < prefixLength || std::memcmp(text, prefix, prefixLength) != 0)
        return -1;
    for (const GeometryName& entry : kNames) {
        size_t nameLength = std::strlen(entry.name);
        if (length - prefixLength >= nameLength &&
            std::memcmp(text + prefixLength, entry.name, nameLength) == 0) {
            matched = prefixLength + nameLength;
            return entry.part;
        }
    }
    return -1;
}

bool IsIdentifierByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

size_t WidgetPropertyCalculator::MatchVariable(const char* text, size_t length, Complex& value)
{
    size_t matched = 0;
    int part = FindPart(text, length, "", matched);
    if (part >= 0) {
        value = ReadPart(widget_->GetRect(), static_cast<Part>(part));
        return matched;
    }
    WidgetContainer* owner = widget_->GetOwner();
    if (owner && (part = FindPart(text, length, "Owner", matched)) >= 0) {
        value = ReadPart(owner->GetRect(), static_cast<Part>(part));
        return matched;
    }
    size_t end = 0;
    while (end < length && IsIdentifierByte(text[end]))
        ++end;
    if (end == 0)
        return 0;
    value = manager_->GetDimension(std::string(text, end).c_str());
    return end;
}

bool WidgetPropertyCalculator::SetVariable(const std::string& name, const Complex& value,
                                           std::string& error)
{
    if (value.imag() != 0) {
        error = kComplexValue;
        return false;
    }
    size_t matched = 0;
    Widget* widget = widget_;
    int part = FindPart(name.data(), name.size(), "", matched);
    if (part < 0 && widget_->GetOwner()) {
        part = FindPart(name.data(), name.size(), "Owner", matched);
        widget = widget_->GetOwner();
    }
    if (part < 0 || part > kHeight || matched != name.size()) {
        manager_->Log("RenderEngine::WidgetPropertyCalculator::SetVariable", kLogExpression,
                      "Unknown variable [%s].", name.c_str());
        return true;
    }
    rectangle rect = widget->GetRect();
    int32_t number = TruncateToInt32(value.real());
    switch (part) {
    case kLeft: rect.x = number; break;
    case kTop: rect.y = number; break;
    case kWidth: rect.width = number; break;
    default: rect.height = number; break;
    }
    widget->SetRect(rect);
    return true;
}

bool CalculateWidgetProperty(ResourceManager* manager, const char* expression, Widget* widget,
                             double& value)
{
    if (!expression || !*expression || !widget)
        return false;
    WidgetPropertyCalculator calculator(widget, manager);
    Complex result;
    // A complex result counts as a failed evaluation.
    if (!calculator.Evaluate(expression, result) || result.imag() != 0) {
        manager->Log("RenderEngine::ResourceManager::Calculate", kLogExpression,
                     "Express [%s] calculate failed.", expression);
        return false;
    }
    value = result.real();
    return true;
}

} // namespace RenderEngine
