// The render target's state and everything but the drawing: the layer stack, the smoothed frame
// time, the mouse and key polls of the bound window and one update pass per frame. Target adds
// the block canvas that composes and presents the layers.
#pragma once

#include <cstdint>
#include <vector>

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
    virtual void SetBackgroundColor(uint32_t colour, bool enable);
    virtual void SetBackground(Sprite* sprite, int tileMode);
    virtual void SetShade(Sprite* sprite);
    virtual HWND__* GetWindow() { return window_; }
    virtual point GetViewSize() { return {view_.width, view_.height}; }
    virtual bool IsActive();
    // The cursor in view coordinates; NoPosition outside the view unless a button is held.
    virtual bool GetMousePosition(int* x, int* y);
    virtual bool IsKeyDown(int virtualKey);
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

    float time_ = 0;
    HWND__* window_ = nullptr;
    rectangle view_ = {0, 0, 0, 0};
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
    bool layersChanged_ = false;
    int frameCount_ = 0;
    float frameTimeSum_ = 0;
    FiberScriptExecuter* scriptExecuter_ = nullptr; // Windows only; owned
};

} // namespace RenderEngine
