// Drags its widget (or the widget's owner, to move a whole window) with the mouse while a
// button enabled for dragging is held. The widget's corner stays inside the view, at least 10
// pixels from its right and bottom edges, so that it can always be grabbed again.
#pragma once

#include "render_engine/widgets/widget_hook.h"

namespace RenderEngine {

class WidgetDragger;

using DragFunction = void (*)(void* object, WidgetDragger* dragger, Widget* widget);
using DragMoveFunction = void (*)(void* object, WidgetDragger* dragger, Widget* widget, int x,
                                  int y);

class WidgetDragger : public WidgetHook {
public:
    // Reads "DragParent", "DragByLButton", "DragByRButton", then "Active".
    bool LoadHookProperties(ResourceManager* manager, bool skip) override;
    int OnUpdate(Widget* widget, ITarget* target, int x, int y, float dt) override;
    // True while playing, for every press and release of a button enabled for dragging.
    bool OnLButton(Widget* widget, bool down, int x, int y) override;
    bool OnRButton(Widget* widget, bool down, int x, int y) override;

    bool IsDragging() const { return dragging_; }
    void SetOnDragStart(void* object, DragFunction function) { onDragStart_ = {object, function}; }
    void SetOnDragEnd(void* object, DragFunction function) { onDragEnd_ = {object, function}; }
    void SetOnDragMove(void* object, DragMoveFunction function)
    {
        onDragMove_ = {object, function};
    }

private:
    template <class Function> struct Callback {
        void* object = nullptr;
        Function function = nullptr;
    };
    // Both buttons share one drag state.
    bool OnButton(bool enabled, Widget* widget, bool down, int x, int y);

    int grabX_ = 0, grabY_ = 0;
    bool dragging_ = false;
    bool byLButton_ = true;
    bool byRButton_ = false;
    bool dragParent_ = false;
    Widget* dragWidget_ = nullptr;
    Callback<DragFunction> onDragStart_, onDragEnd_;
    Callback<DragMoveFunction> onDragMove_;
};

} // namespace RenderEngine
