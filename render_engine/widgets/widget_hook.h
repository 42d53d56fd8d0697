// The base of behaviours attached to a widget from the skin script. A widget forwards its update,
// mouse, notification and layout calls here; the base answers like a widget without a hook.
#pragma once

#include <string>

#include "render_engine/core/movement.h"

namespace RenderEngine {

class ITarget;
class ResourceManager;
class Widget;

class WidgetHook : public Movement {
public:
    ~WidgetHook() override = default;
    virtual void OnAttach(Widget*) {}
    virtual void OnDetach(Widget*) {}
    // Reads "Active" of the hook's "WidgetHook" item: non-zero plays, zero stops.
    virtual bool LoadHookProperties(ResourceManager* manager, bool skip);
    virtual int OnUpdate(Widget*, ITarget*, int, int, float) { return 0; }
    virtual void OnNotify(Widget*) {}
    virtual void OnActivate(Widget*) {}
    virtual void OnRelease(Widget*) {}
    virtual void SetHover(Widget*, bool) {}
    virtual bool OnMouseMove(Widget*, int, int) { return false; }
    virtual bool OnLButton(Widget*, bool, int, int) { return false; }
    virtual bool OnRButton(Widget*, bool, int, int) { return false; }
    virtual bool OnWheel(Widget*, int) { return false; }
    virtual bool OnEvent(Widget*, int, int) { return false; }
    virtual void Layout(Widget*, ITarget*) {}

    void SetName(const std::string& name) { name_ = name; }
    const std::string& GetName() const { return name_; }

private:
    std::string name_;
};

} // namespace RenderEngine
