// A DLL that only tells that it was loaded: planted under the name of a system DLL, it writes
// "NAME.dll.ran" beside itself, holding the path of the program that loaded it.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t marker[MAX_PATH + 8];
    wchar_t program[MAX_PATH];
    DWORD length = GetModuleFileNameW(self, marker, MAX_PATH);
    DWORD programLength = GetModuleFileNameW(NULL, program, MAX_PATH);
    if (!length || length >= MAX_PATH)
        return TRUE;
    lstrcatW(marker, L".ran");
    HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, program, programLength * sizeof(wchar_t), &written, NULL);
        CloseHandle(file);
    }
    return TRUE;
}
