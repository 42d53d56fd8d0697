// A stand-in for the installed lobby: a window-less program that records the folder it was started
// in ("started.txt" beside itself) and then waits, so that the tests can find and end it.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof folder, folder);
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* name = std::strrchr(path, '\\');
    if (name) {
        std::strcpy(name + 1, "started.txt");
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, folder, static_cast<DWORD>(std::strlen(folder)), &written, nullptr);
            CloseHandle(file);
        }
    }
    // Long enough for any test, short enough not to outlive a failed one for long.
    Sleep(60000);
    return 0;
}
