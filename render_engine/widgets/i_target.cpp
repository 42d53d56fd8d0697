/*
 * Runs the frames of a window that shows a stack of layers. Update smooths the frame time, steps
 * background and scripts, polls the mouse and passes it to the top layer alone; the other layers
 * get time but no position. The target owns a layer from PushLayer until RemoveLayer deletes it,
 * and both set layersChanged_, by which a running pass learns that its pointers may be stale. The
 * view size, from the caller or the window, goes to the resource manager and then to each layer's
 * Layout.
 */
#include "render_engine/widgets/i_target.h"

#include <cstdarg>
#include <cstdio>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/sprite.h"
#include "render_engine/widgets/target_platform.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_layer.h"

namespace RenderEngine {

namespace {

// A longer frame counts as this, so a 2-second stall cannot throw the average far off.
constexpr float kLongestFrame = 0.25f;
constexpr int kAveragedFrames = 10;

} // namespace

ITarget::ITarget() : scriptExecuter_(TargetPlatform::NewScriptExecuter()) {}

ITarget::~ITarget()
{
    TargetPlatform::DeleteScriptExecuter(scriptExecuter_);
}

float ITarget::SmoothFrameTime(float elapsed)
{
    if (elapsed > kLongestFrame)
        elapsed = kLongestFrame;
    // Once ten frames are summed, a tenth of the sum makes room for the new time: a sum of 0.20
    // and a frame of 0.05 give 0.18 + 0.05 = 0.23, so 0.023 is returned.
    if (frameCount_ == kAveragedFrames) {
        frameTimeSum_ = frameTimeSum_ * 0.9f + elapsed;
        return frameTimeSum_ / kAveragedFrames;
    }
    if (frameCount_ == 0) {
        frameCount_ = 1;
        frameTimeSum_ += elapsed;
        return elapsed;
    }
    ++frameCount_;
    frameTimeSum_ += elapsed;
    return frameTimeSum_ / static_cast<float>(frameCount_);
}

bool ITarget::Update(float elapsed)
{
    // Cleared at the start, so only changes made during this pass end it early.
    layersChanged_ = false;
    bool clicked = false;
    const float dt = SmoothFrameTime(elapsed);
    time_ += dt;
    if (background_)
        background_->Update(this, dt);
    if (TargetPlatform::ScriptsRunning(scriptExecuter_))
        TargetPlatform::StepScripts(scriptExecuter_, dt);

    int x = NoPosition, y = NoPosition;
    PollInput(&x, &y);
    WidgetLayer* top = GetTopLayer();
    if (top) {
        // A disabled or hidden top layer still gets its time, and no layer below gets the mouse in
        // its place.
        if (!(top->IsEnabled() && top->IsVisible()))
            x = y = NoPosition;
        if (int id = top->OnUpdate(this, x, y, dt)) {
            top->OnClick(id);
            clicked = true;
        }
    }
    // A snapshot: a click handler may push or remove layers, which ends the pass.
    const std::vector<WidgetLayer*> layers = layers_;
    for (WidgetLayer* layer : layers) {
        if (layersChanged_)
            break;
        if (layer == top)
            continue;
        if (layer->OnUpdate(this, NoPosition, NoPosition, dt))
            clicked = true;
    }
    return clicked;
}

void ITarget::PollInput(int* x, int* y)
{
    polled_.active = IsActive();
    // A click shorter than a frame has its button up again by now; the noted press makes it read
    // as down for this poll, and the next poll sees the release.
    polled_.left = polled_.active && (IsKeyDown(kLeftButton) || pressedSincePoll_.left);
    polled_.right = polled_.active && (IsKeyDown(kRightButton) || pressedSincePoll_.right);
    pressedSincePoll_ = {};
    if (polled_.active)
        GetMousePosition(x, y);
}

void ITarget::NoteButtonPress(int button)
{
    if (button == kLeftButton)
        pressedSincePoll_.left = true;
    else if (button == kRightButton)
        pressedSincePoll_.right = true;
}

bool ITarget::Create(HWND__* window, ResourceManager* manager, bool startScripts,
                     const rectangle* view)
{
    if (startScripts)
        TargetPlatform::StartScripts(scriptExecuter_);
    // The manager comes before Attach, whose SetViewRect writes the view size into it.
    SetResourceManager(manager);
    Attach(window, view);
    return true;
}

void ITarget::Shutdown()
{
    RemoveAllLayers();
    if (TargetPlatform::ScriptsRunning(scriptExecuter_))
        TargetPlatform::StopScripts(scriptExecuter_);
}

void ITarget::Attach(HWND__* window, const rectangle* view)
{
    window_ = window;
    SetViewRect(view);
}

void ITarget::SetViewRect(const rectangle* view)
{
    if (view) {
        view_ = *view;
    } else {
        int width = 0, height = 0;
        if (!TargetPlatform::ClientSize(window_, &width, &height))
            return;
        const rectangle logical = displayScale_.ToLogical(DeviceRect{0, 0, width, height});
        view_ = {0, 0, logical.width, logical.height};
    }
    if (resourceManager_) {
        resourceManager_->SetInteger("ViewWidth", view_.width);
        resourceManager_->SetInteger("ViewHeight", view_.height);
    }
    if (view_.width < 0)
        view_.width = 0;
    if (view_.height < 0)
        view_.height = 0;
    for (WidgetLayer* layer : layers_)
        layer->Layout(this);
}

void ITarget::SetBackgroundColor(uint32_t colour, bool enable)
{
    backgroundColor_ = colour;
    backgroundColorEnabled_ = enable;
}

void ITarget::SetBackground(Sprite* sprite, int tileMode)
{
    background_ = sprite;
    backgroundTileMode_ = tileMode;
}

void ITarget::SetShade(Sprite* sprite)
{
    shade_ = sprite;
}

bool ITarget::ClassifyMouse(int* x, int* y, bool buttonDown)
{
    const bool inside = *x >= 0 && *x < view_.width && *y >= 0 && *y < view_.height;
    // A drag that began inside stays tracked: in a view 800 wide, held at 790 and moved to 820,
    // the position is kept up to and including the release; after that it turns into NoPosition.
    if (!inside && !mouseHeld_) {
        *x = *y = NoPosition;
        return false;
    }
    mouseHeld_ = buttonDown;
    return buttonDown;
}

void ITarget::DrawWidget(Widget* widget)
{
    if (widget)
        widget->Draw(this);
}

void ITarget::SetResourceManager(ResourceManager* manager)
{
    resourceManager_ = manager;
    // A callback the manager already has is kept. SetLogCallback does not pass its callback on, so
    // it has to be called before this for the manager to get it.
    if (manager && logCallback_ && !manager->GetLogCallback())
        manager->SetLogCallback(logUserData_, logCallback_);
}

void ITarget::RenumberLayers()
{
    // An id is the layer's place in the stack, 0 at the bottom, so it changes when a layer below
    // goes.
    for (size_t i = 0; i < layers_.size(); ++i)
        layers_[i]->SetId(static_cast<int>(i));
}

void ITarget::PushLayer(WidgetLayer* layer)
{
    if (!layer)
        return;
    layers_.push_back(layer);
    RenumberLayers();
    for (WidgetLayer* each : layers_)
        each->SetTarget(this);
    layer->OnActivate();
    layer->Layout(this);
    layersChanged_ = true;
}

void ITarget::RemoveLayer(WidgetLayer* layer)
{
    if (!layer)
        return;
    layersChanged_ = true;
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
        if (*it != layer)
            continue;
        layer->Release();
        delete layer;
        layers_.erase(it);
        break;
    }
    RenumberLayers();
}

void ITarget::RemoveAllLayers()
{
    // PushLayer refuses null, which RemoveLayer would skip and leave this loop without an end.
    while (!layers_.empty())
        RemoveLayer(layers_.back());
}

WidgetLayer* ITarget::GetTopLayer()
{
    return layers_.empty() ? nullptr : layers_.back();
}

void ITarget::SetLogCallback(void* userData, TargetLogFunction callback)
{
    logUserData_ = userData;
    logCallback_ = callback;
}

void ITarget::Log(const char* functionName, int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    EmitLog(logCallback_, logUserData_, functionName, level, format, arguments);
    va_end(arguments);
}

} // namespace RenderEngine
