// The render target's state and everything but the drawing: the layer stack, the smoothed frame
// time, the mouse and key polls of the bound window and one update pass per frame. Target adds
// the block canvas that composes and presents the layers.
#pragma once

#include <cstdint>
#include <vector>

#include "render_engine/core/display_scale.h"
#include "render_engine/core/draw_target.h"

struct HWND__;
struct HDC__;
class FiberScriptExecuter;

namespace RenderEngine {

class ResourceManager;
class Sprite;
class Widget;
class WidgetLayer;

using TargetLogFunction = int (*)(void* userData, const char* functionName, int level,
                                  const char* text);

class ITarget : public DrawTarget {
public:
    ITarget();
    ITarget(const ITarget&) = delete;
    ITarget& operator=(const ITarget&) = delete;
    // Stops the script executer; the layers are removed by Shutdown, not here.
    ~ITarget() override;
    // One frame step; true when a layer reported a clicked widget's id.
    virtual bool Update(float elapsed);
    virtual void Paint(HDC__* dc) = 0;
    virtual void Present() = 0;
    float GetTime() override { return time_; }
    virtual bool Create(HWND__* window, ResourceManager* manager, bool startScripts,
                        const rectangle* view);
    virtual void Shutdown();
    virtual void Attach(HWND__* window, const rectangle* view);
    virtual void MoveCursor(int x, int y);
    // Without a rectangle the view becomes the window's client area. Defines "ViewWidth" and
    // "ViewHeight" and lays out every layer.
    virtual void SetViewRect(const rectangle* view);
    // setup.exe sets none of these three (its skin's layers cover the window); they stay for hosts
    // that put a colour, a picture or a shade behind the layers, as the target's tests do.
    virtual void SetBackgroundColor(uint32_t colour, bool enable);
    virtual void SetBackground(Sprite* sprite, int tileMode);
    virtual void SetShade(Sprite* sprite);
    // The monitor's scale: the view stays in logical pixels, the window shows it enlarged, and
    // the cursor is mapped back to logical pixels.
    void SetDisplayScale(const DisplayScale& scale) { displayScale_ = scale; }
    const DisplayScale& GetDisplayScale() const { return displayScale_; }
    virtual HWND__* GetWindow() { return window_; }
    virtual point GetViewSize() { return {view_.width, view_.height}; }
    // The polls of the system, which Update makes once per frame (each one asks the window
    // system's server under Wine): whether the window is the foreground one, the cursor in view
    // coordinates (NoPosition outside the view unless a button is held) and whether a key is down
    // while the window was active at the frame's start.
    virtual bool IsActive();
    virtual bool GetMousePosition(int* x, int* y);
    virtual bool IsKeyDown(int virtualKey);
    // What the frame's polls found, for everything the update pass asks: button 1 is the left
    // mouse button, 2 the right one.
    bool WasActive() const { return polled_.active; }
    bool ButtonHeld(int button) const
    {
        return button == kLeftButton ? polled_.left : button == kRightButton && polled_.right;
    }
    static constexpr int kLeftButton = 1, kRightButton = 2;
    // A press of button that the window's messages reported since the last frame. The next frame's
    // poll finds it held even when it was released already, so that a click shorter than a frame
    // reaches the widgets as a press in that frame and a release in the next.
    void NoteButtonPress(int button);
    virtual int GetWheelDelta() { return 0; }
    virtual bool DrawsBackToFront() { return true; }
    virtual void DrawWidget(Widget* widget);
    virtual void SetResourceManager(ResourceManager* manager);
    virtual ResourceManager* GetResourceManager() { return resourceManager_; }

    // The target owns the layers it holds; the last one is the top layer.
    void PushLayer(WidgetLayer* layer);
    void RemoveLayer(WidgetLayer* layer);
    void RemoveAllLayers();
    WidgetLayer* GetTopLayer();
    bool LayersChanged() const { return layersChanged_; }
    const rectangle& GetView() const { return view_; }
    void SetLogCallback(void* userData, TargetLogFunction callback);
    void Log(const char* functionName, int level, const char* format, ...)
#ifdef __GNUC__
        __attribute__((format(printf, 4, 5)))
#endif
        ;

protected:
    // The frame time for elapsed seconds: capped at 0.25, averaged over up to ten frames, then an
    // exponential average with factor 0.9.
    float SmoothFrameTime(float elapsed);
    // The mouse poll's decision for a cursor at (x, y) of the view: outside the view only while a
    // button is held. Updates mouseHeld from buttonDown and returns it.
    bool ClassifyMouse(int* x, int* y, bool buttonDown);
    void RenumberLayers();
    void PollInput(int* x, int* y);

    float time_ = 0;
    HWND__* window_ = nullptr;
    rectangle view_ = {0, 0, 0, 0};
    DisplayScale displayScale_;
    ResourceManager* resourceManager_ = nullptr;
    std::vector<WidgetLayer*> layers_;
    bool backgroundColorEnabled_ = false;
    uint32_t backgroundColor_ = 0;
    Sprite* shade_ = nullptr;
    Sprite* background_ = nullptr;
    int backgroundTileMode_ = 0;
    void* logUserData_ = nullptr;
    TargetLogFunction logCallback_ = nullptr;
    bool mouseHeld_ = false;
    struct FramePolls {
        bool active = false;
        bool left = false, right = false;
    } polled_;
    FramePolls pressedSincePoll_; // only the buttons are used
    bool layersChanged_ = false;
    int frameCount_ = 0;
    float frameTimeSum_ = 0;
    FiberScriptExecuter* scriptExecuter_ = nullptr; // Windows only; owned
};

} // namespace RenderEngine
