#include "base/ui/message_box.h"

#include "base/ui/window_removal.h"

namespace {

MessageBoxFunction messageBoxFunction = nullptr;

const char kOriginalProcedure[] = "MessageBoxProcedure";

// The box ends by hiding itself before its window is destroyed; it is taken off the screen in
// its place (see window_removal.h), and the hiding step is dropped.
LRESULT CALLBACK BoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto original = reinterpret_cast<WNDPROC>(GetPropA(box, kOriginalProcedure));
    if (message == WM_WINDOWPOSCHANGING) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        if (position->flags & SWP_HIDEWINDOW) {
            TakeOffScreen(box);
            position->flags &= ~SWP_HIDEWINDOW;
        }
    } else if (message == WM_NCDESTROY) {
        RemovePropA(box, kOriginalProcedure);
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
    return CallWindowProcW(original, box, message, wParam, lParam);
}

bool IsDialog(HWND window)
{
    char name[16] = "";
    return GetClassNameA(window, name, sizeof name) && lstrcmpA(name, "#32770") == 0;
}

// Watches the windows this thread creates while its box is shown, for the box itself.
HHOOK boxWatch = nullptr;

LRESULT CALLBACK WatchBoxCreation(int code, WPARAM wParam, LPARAM lParam)
{
    HWND window = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_CREATEWND && IsDialog(window) && !GetPropA(window, kOriginalProcedure)) {
        LONG_PTR original = GetWindowLongPtrW(window, GWLP_WNDPROC);
        SetPropA(window, kOriginalProcedure, reinterpret_cast<HANDLE>(original));
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProcedure));
    }
    return CallNextHookEx(boxWatch, code, wParam, lParam);
}

int SystemMessageBox(HWND owner, const char* text, const char* title, UINT type)
{
    // A box asked for while another is shown (from its message loop) shares the watch.
    bool watching = boxWatch == nullptr;
    if (watching)
        boxWatch = SetWindowsHookExA(WH_CBT, WatchBoxCreation, nullptr, GetCurrentThreadId());
    int answer = MessageBoxA(owner, text, title, type);
    if (watching && boxWatch) {
        UnhookWindowsHookEx(boxWatch);
        boxWatch = nullptr;
    }
    return answer;
}

} // namespace

void SetMessageBoxFunction(MessageBoxFunction function)
{
    messageBoxFunction = function;
}

int ShowMessageBox(HWND owner, const char* text, const char* title, UINT type)
{
    if (messageBoxFunction)
        return messageBoxFunction(owner, text, title, type);
    return SystemMessageBox(owner, text, title, type);
}
