// Hosts without a window system: no window is ever bound, so the mouse and keys are never
// available and there is no script thread. Tests drive input by overriding the polls.
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/target_platform.h"
#include "render_engine/widgets/widget.h"

namespace RenderEngine {

namespace TargetPlatform {

FiberScriptExecuter* NewScriptExecuter()
{
    return nullptr;
}

void DeleteScriptExecuter(FiberScriptExecuter*) {}

void StartScripts(FiberScriptExecuter*) {}

bool ScriptsRunning(FiberScriptExecuter*)
{
    return false;
}

void StepScripts(FiberScriptExecuter*, float) {}

void StopScripts(FiberScriptExecuter*) {}

bool ClientSize(HWND__*, int*, int*)
{
    return false;
}

} // namespace TargetPlatform

bool ITarget::IsActive()
{
    return false;
}

bool ITarget::GetMousePosition(int* x, int* y)
{
    *x = *y = NoPosition;
    return false;
}

bool ITarget::IsKeyDown(int)
{
    return false;
}

void ITarget::MoveCursor(int, int) {}

} // namespace RenderEngine
