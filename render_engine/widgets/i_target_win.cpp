// The render target's window binding: foreground test, cursor and key polls (made once per frame
// by Update), the client area and the script executer's thread.
#include <windows.h>

#include "base/threads/fiber_script_executer.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/target_platform.h"
#include "render_engine/widgets/widget.h"

namespace RenderEngine {

namespace TargetPlatform {

FiberScriptExecuter* NewScriptExecuter()
{
    return new FiberScriptExecuter;
}

void DeleteScriptExecuter(FiberScriptExecuter* executer)
{
    delete executer;
}

void StartScripts(FiberScriptExecuter* executer)
{
    executer->Start();
}

bool ScriptsRunning(FiberScriptExecuter* executer)
{
    return executer && executer->IsRunning();
}

void StepScripts(FiberScriptExecuter* executer, float dt)
{
    executer->FrameStep(dt);
}

void StopScripts(FiberScriptExecuter* executer)
{
    executer->Stop(false, INFINITE);
}

bool ClientSize(HWND window, int* width, int* height)
{
    RECT client;
    if (!window || !IsWindow(window) || !GetClientRect(window, &client))
        return false;
    *width = client.right - client.left;
    *height = client.bottom - client.top;
    return true;
}

} // namespace TargetPlatform

bool ITarget::IsActive()
{
    HWND foreground = GetForegroundWindow();
    return window_ && foreground && (foreground == window_ || IsChild(foreground, window_));
}

bool ITarget::GetMousePosition(int* x, int* y)
{
    if (!polled_.active) {
        *x = *y = NoPosition;
        return false;
    }
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    if (IsWindow(window_))
        ScreenToClient(window_, &cursor);
    *x = displayScale_.ToLogical(cursor.x) - view_.x;
    *y = displayScale_.ToLogical(cursor.y) - view_.y;
    return ClassifyMouse(x, y, polled_.left || polled_.right);
}

bool ITarget::IsKeyDown(int virtualKey)
{
    return polled_.active && (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

void ITarget::MoveCursor(int x, int y)
{
    POINT cursor = {displayScale_.ToDevice(x + view_.x), displayScale_.ToDevice(y + view_.y)};
    if (IsWindow(window_))
        ClientToScreen(window_, &cursor);
    SetCursorPos(cursor.x, cursor.y);
}

} // namespace RenderEngine
