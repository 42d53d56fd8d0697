/*
 * Looks up one key under the widget's name and turns its text into a number, a point, an
 * expression result or a picture object. The readers all start from ReadKeyText, and those with an
 * output parameter return whether they changed it, so callers can preset a default.
 */
#include "render_engine/extensions/widget_keys.h"

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/image.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_property_calculator.h"

namespace RenderEngine {

std::string ReadKeyText(ResourceManager* manager, const Widget* widget, const char* key)
{
    return manager->GetWidgetValue(widget->GetName().c_str(), key);
}

bool ReadKeyInt(ResourceManager* manager, const Widget* widget, const char* key, int32_t& value)
{
    return ParseInt(ReadKeyText(manager, widget, key), value);
}

bool ReadKeyPoint(ResourceManager* manager, const Widget* widget, const char* key, point& value)
{
    // Parsing works on a copy, so a text that fails after its first number cannot leave value half
    // changed.
    point parsed = value;
    if (!ParsePoint(ReadKeyText(manager, widget, key), parsed))
        return false;
    value = parsed;
    return true;
}

bool ReadKeyExpression(ResourceManager* manager, Widget* widget, const char* key, int32_t& value)
{
    std::string text = ReadKeyText(manager, widget, key);
    double result = 0;
    // An absent key is turned away before the calculator runs. The result stays in a local until
    // success is known.
    if (text.empty() || !CalculateWidgetProperty(manager, text.c_str(), widget, result))
        return false;
    // The fraction is dropped: 2.7 becomes 2 and -2.7 becomes -2.
    value = TruncateToInt32(result);
    return true;
}

Sprite* ReadKeySprite(ResourceManager* manager, const Widget* widget, const char* key)
{
    std::string name = ReadKeyText(manager, widget, key);
    if (name.empty())
        return nullptr;
    Sprite* sprite = manager->GetSprite(name.c_str());
    // An object that the manager returns but that has no picture counts as none, so callers need
    // only one null test.
    return HasPicture(sprite) ? sprite : nullptr;
}

Animation* ReadKeyAnimation(ResourceManager* manager, const Widget* widget, const char* key)
{
    std::string name = ReadKeyText(manager, widget, key);
    if (name.empty())
        return nullptr;
    Animation* animation = manager->GetAnimation(name.c_str());
    return HasPicture(animation) ? animation : nullptr;
}

} // namespace RenderEngine
