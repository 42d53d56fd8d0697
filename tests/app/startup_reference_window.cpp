// The reference of the start-up benchmark: the least a program with setup.exe's imports does to
// show a window. It loads every DLL named on its command line (the benchmark passes setup.exe's
// imports), opens a plain popup window of the installer's size and paints it once.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

LRESULT CALLBACK ReferenceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void LoadNamedLibraries(const char* commandLine)
{
    std::string names = commandLine;
    for (char* name = std::strtok(names.data(), " "); name; name = std::strtok(nullptr, " "))
        LoadLibraryA(name);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    LoadNamedLibraries(commandLine);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ReferenceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "StartupReferenceWindow";
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    if (!RegisterClassA(&windowClass))
        return 1;
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "reference", WS_POPUP | WS_VISIBLE,
                                  100, 100, 646, 442, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
