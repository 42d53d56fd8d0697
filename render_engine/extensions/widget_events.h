// Hands every call a widget passes to its hook to a callback of the application, with the
// callback's own object: a way to give a widget behaviour without a class of its own.
#pragma once

#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

class WidgetEvents : public WidgetHook {
public:
    template <class Function> struct Callback {
        void* object = nullptr;
        Function function = nullptr;
    };
    using UpdateFunction = int (*)(void* object, Widget* widget, ITarget* target, int x, int y,
                                   float dt);
    using NoticeFunction = void (*)(void* object, Widget* widget);
    using HoverFunction = void (*)(void* object, Widget* widget, bool hover);
    using MouseMoveFunction = bool (*)(void* object, Widget* widget, int x, int y);
    using ButtonFunction = bool (*)(void* object, Widget* widget, bool down, int x, int y);
    using WheelFunction = bool (*)(void* object, Widget* widget, int delta);
    using EventFunction = bool (*)(void* object, Widget* widget, int a, int b);
    using LayoutFunction = void (*)(void* object, Widget* widget, ITarget* target);

    WidgetEvents() { Play(); }
    // Called whether the hook plays or not.
    int OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt) override;
    // The others are called only while it plays.
    void OnNotify(Widget* widget) override;
    void OnActivate(Widget* widget) override;
    void OnRelease(Widget* widget) override;
    void SetHover(Widget* widget, bool hover) override;
    bool OnMouseMove(Widget* widget, int x, int y) override;
    bool OnLButton(Widget* widget, bool down, int x, int y) override;
    bool OnRButton(Widget* widget, bool down, int x, int y) override;
    bool OnWheel(Widget* widget, int delta) override;
    bool OnEvent(Widget* widget, int a, int b) override;
    void Layout(Widget* widget, ITarget* target) override;

    Callback<UpdateFunction> onUpdate;
    Callback<NoticeFunction> onNotify, onActivate, onRelease;
    Callback<HoverFunction> onHover;
    Callback<MouseMoveFunction> onMouseMove;
    Callback<ButtonFunction> onLButton, onRButton;
    Callback<WheelFunction> onWheel;
    Callback<EventFunction> onEvent;
    Callback<LayoutFunction> onLayout;
};

} // namespace RenderEngine
