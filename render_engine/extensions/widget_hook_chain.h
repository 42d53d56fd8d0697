// Runs two hooks on one widget: each call goes to the first, then to the second, and the first
// that reports an id or a click wins. The chain does not own its hooks; the resource manager does.
#pragma once

#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

class WidgetHookChain : public WidgetHook {
public:
    WidgetHookChain() { Play(); }
    void OnAttach(Widget* widget) override;
    void OnDetach(Widget* widget) override;
    // Reads "Hook1Type", "Hook1", "Hook2Type", "Hook2" (a name wins over a type), then "Active".
    bool LoadHookProperties(ResourceManager* manager, bool skip) override;
    int OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt) override;
    void OnNotify(Widget* widget) override;
    void OnActivate(Widget* widget) override;
    void OnRelease(Widget* widget) override;
    void SetHover(Widget* widget, bool hover) override;
    bool OnMouseMove(Widget* widget, int x, int y) override;
    bool OnLButton(Widget* widget, bool down, int x, int y) override;
    bool OnRButton(Widget* widget, bool down, int x, int y) override;
    bool OnWheel(Widget* widget, int delta) override;
    bool OnEvent(Widget* widget, int a, int b) override;

    WidgetHook* GetHook1() const { return hook1_; }
    WidgetHook* GetHook2() const { return hook2_; }

private:
    WidgetHook* LoadSubHook(ResourceManager* manager, const char* typeKey, const char* nameKey);
    template <class Call> void Both(Call call);
    template <class Call> bool First(Call call);

    WidgetHook* hook1_ = nullptr;
    WidgetHook* hook2_ = nullptr;
};

} // namespace RenderEngine
