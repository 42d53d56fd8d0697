// Reading the keys of a widget's own definition in the skin script. An empty text means that the
// key is absent, and a value that does not parse leaves the caller's field as it was.
#pragma once

#include <cstdint>
#include <string>

#include "render_engine/core/draw_target.h"

namespace RenderEngine {

class Animation;
class ResourceManager;
class Sprite;
class Widget;

std::string ReadKeyText(ResourceManager* manager, const Widget* widget, const char* key);
bool ReadKeyInt(ResourceManager* manager, const Widget* widget, const char* key, int32_t& value);
// Only a complete pair changes value.
bool ReadKeyPoint(ResourceManager* manager, const Widget* widget, const char* key, point& value);
// An expression over the widget's geometry, truncated toward zero.
bool ReadKeyExpression(ResourceManager* manager, Widget* widget, const char* key, int32_t& value);
// The sprite or animation the key names; none when the key is absent or its name gives no
// picture.
Sprite* ReadKeySprite(ResourceManager* manager, const Widget* widget, const char* key);
Animation* ReadKeyAnimation(ResourceManager* manager, const Widget* widget, const char* key);

} // namespace RenderEngine
