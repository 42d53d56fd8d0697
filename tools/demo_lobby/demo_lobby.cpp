// The demo lobby: what the demo server publishes in place of the real VeloraPlay lobby. It opens
// a small window titled "VeloraPlay" and records that it was started in "started.txt" beside
// itself (the folder it was started in and its command line), so that a person sees the installed
// program come up and a test can prove that the installer started it.
#include <windows.h>

#include <cstring>
#include <string>

#include "base/win/unique_handle.h"

namespace {

const char kWindowTitle[] = "VeloraPlay";
const char kWindowClass[] = "VeloraPlayDemoLobby";
const char kGreeting[] = "VeloraPlay 游戏大厅（演示版）\n\n安装成功，大厅已启动。";

std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* name = std::strrchr(path, '\\');
    if (name)
        name[1] = '\0';
    return path;
}

// "started.txt": the current folder on the first line, the command line on the second.
void WriteStartMarker()
{
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    std::string text = std::string(folder) + "\r\n" + GetCommandLineA() + "\r\n";
    std::string path = ProgramFolder() + "started.txt";
    BaseWin::UniqueFileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void PaintGreeting(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    InflateRect(&client, -24, -24);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, kGreeting, -1, &client, DT_CENTER | DT_WORDBREAK);
    EndPaint(window, &paint);
}

LRESULT CALLBACK LobbyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintGreeting(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    WriteStartMarker();

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = LobbyWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    if (!RegisterClassA(&windowClass))
        return 1;
    HWND window = CreateWindowA(kWindowClass, kWindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 480, 300, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, showCommand);
    UpdateWindow(window);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
