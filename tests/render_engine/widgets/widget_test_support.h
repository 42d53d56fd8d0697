// A leaf widget that records what its container tells it and behaves like a simple button:
// a release inside its rectangle reports a click. And a render target whose mouse and keys the
// test sets.
#pragma once

#include <string>
#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/sprite.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/target.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_layer.h"

namespace TestSupport {

using namespace RenderEngine;

class Probe : public Widget {
public:
    static Widget* Make() { return new Probe; }

    void Draw(ITarget* target) override
    {
        if (sprite)
            DrawSpriteTiled(kTileBoth, sprite, GetRect(), target);
        ++draws;
        SetDirty(false);
    }
    int OnUpdate(ITarget* target, int x, int y, float dt) override
    {
        lastX = x;
        lastY = y;
        ++updates;
        return Widget::OnUpdate(target, x, y, dt);
    }
    void SetHover(bool hover) override
    {
        events.push_back(hover ? "enter" : "leave");
        hovered = hover;
    }
    bool OnLButton(bool down, int x, int y) override
    {
        events.push_back((down ? "down " : "up ") + std::to_string(x) + "," + std::to_string(y));
        return !down && Contains(x, y);
    }
    bool OnMouseMove(int x, int y) override
    {
        moveX = x;
        moveY = y;
        return false;
    }

    Sprite* sprite = nullptr;
    std::vector<std::string> events;
    bool hovered = false;
    int updates = 0, draws = 0;
    int lastX = 0, lastY = 0, moveX = 0, moveY = 0;
};

// Input comes from the fields instead of the system; the polls are counted.
template <class Base> class InputTarget : public Base {
public:
    bool IsActive() override { return ++activePolls, active; }
    bool GetMousePosition(int* x, int* y) override
    {
        ++mousePolls;
        if (!active) {
            *x = *y = NoPosition;
            return false;
        }
        *x = cursorX;
        *y = cursorY;
        return this->ClassifyMouse(x, y, left || right);
    }
    bool IsKeyDown(int key) override
    {
        ++keyPolls;
        return active && ((key == 1 && left) || (key == 2 && right));
    }
    void MoveTo(int x, int y)
    {
        cursorX = x;
        cursorY = y;
    }

    bool active = true;
    bool left = false, right = false;
    int cursorX = NoPosition, cursorY = NoPosition;
    int activePolls = 0, mousePolls = 0, keyPolls = 0;
};

// A target that draws nothing: only the update pass and the layer stack.
class UpdateOnlyTarget : public ITarget {
public:
    ~UpdateOnlyTarget() override { Shutdown(); }
    void Paint(HDC__*) override {}
    void Present() override {}
    WCanvas* GetCanvas() override { return nullptr; }
};

using TestTarget = InputTarget<UpdateOnlyTarget>;
using TestCanvasTarget = InputTarget<Target>;

// The ids a layer reports to the application, in order; pass Record as its click callback.
struct Clicks {
    std::vector<int> ids;
    static bool Record(void* self, WidgetLayer*, int id)
    {
        static_cast<Clicks*>(self)->ids.push_back(id);
        return true;
    }
};

} // namespace TestSupport
