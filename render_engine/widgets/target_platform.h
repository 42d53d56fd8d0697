// What the render target needs of the window system, implemented once for Windows and once for
// hosts without windows (where no window is ever bound and no script thread exists).
#pragma once

struct HWND__;
class FiberScriptExecuter;

namespace RenderEngine {
namespace TargetPlatform {

FiberScriptExecuter* NewScriptExecuter();
void DeleteScriptExecuter(FiberScriptExecuter* executer);
void StartScripts(FiberScriptExecuter* executer);
bool ScriptsRunning(FiberScriptExecuter* executer);
void StepScripts(FiberScriptExecuter* executer, float dt);
// Asks the script thread to end and waits for it without limit.
void StopScripts(FiberScriptExecuter* executer);
// The client area's size; false when the window does not exist.
bool ClientSize(HWND__* window, int* width, int* height);

} // namespace TargetPlatform
} // namespace RenderEngine
