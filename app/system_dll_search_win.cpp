#include "app/system_dll_search.h"

#include <windows.h>

#include <delayimp.h>

namespace {

// Whether SetDefaultDllDirectories restricted the search of the whole process.
bool searchRestricted = false;

// The delay-load helper's notification before it loads a DLL: the DLL is loaded from System32 by
// its full path instead of by its name. With the search restricted, its own imports come from
// System32 too; without, LOAD_WITH_ALTERED_SEARCH_PATH starts their search in System32 instead
// of the program's folder. A null answer would let the helper search by name.
FARPROC WINAPI LoadFromSystem32(unsigned notification, PDelayLoadInfo info)
{
    if (notification != dliNotePreLoadLibrary || !info || !info->szDll)
        return nullptr;
    char path[MAX_PATH] = "";
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (!length || length + 1 + lstrlenA(info->szDll) >= MAX_PATH)
        return nullptr;
    lstrcatA(path, "\\");
    lstrcatA(path, info->szDll);
    HMODULE module =
        LoadLibraryExA(path, nullptr, searchRestricted ? 0 : LOAD_WITH_ALTERED_SEARCH_PATH);
    return reinterpret_cast<FARPROC>(module);
}

} // namespace

// Declared with C linkage in delayimp.h; the helper in the C runtime reads it.
PfnDliHook __pfnDliNotifyHook2 = LoadFromSystem32;

void RestrictDllSearchToSystem32()
{
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    auto setDefaultDllDirectories =
        reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
    searchRestricted =
        setDefaultDllDirectories && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!searchRestricted)
        SetDllDirectoryA("");
}
