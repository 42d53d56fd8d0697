// What the hook classes share: reading their "WidgetHook" keys, accumulating engine time once per
// frame, and moving the widget (or its owner) so that the widget's corner lands on a point.
#pragma once

#include <cstdint>

namespace RenderEngine {

class ITarget;
class ResourceManager;
class Widget;

// An integer key, non-zero meaning true; an empty or unparsable text leaves value unchanged.
void ReadHookBool(ResourceManager* manager, const char* item, const char* key, bool& value);
// A number key; an empty or unparsable text leaves value unchanged.
bool ReadHookNumber(ResourceManager* manager, const char* item, const char* key, double& value);

// Seconds of engine time spent by a hook. Several widgets may share one hook, so the time
// advances only when the target's clock differs from the one seen last.
struct EngineTimer {
    float elapsed = 0;
    float lastTime = 0; // 0: no frame seen yet, the frame time is used instead

    void Reset() { elapsed = lastTime = 0; }
    void Advance(ITarget* target, float dt);
};

// Shifts the widget, or its owner when moveOwner is set and it has one, so that the widget's
// top-left corner goes to (x, y); the size stays.
void MoveWidgetCorner(Widget* widget, bool moveOwner, int x, int y);

} // namespace RenderEngine
