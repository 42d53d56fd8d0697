#include "install/windows_version.h"

#include <windows.h>

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

WindowsVersion FromInfo(const OSVERSIONINFOW& info)
{
    return {static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
            static_cast<int>(info.dwBuildNumber)};
}

} // namespace

WindowsVersion RealWindowsVersion()
{
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    auto getVersion = ntdll ? reinterpret_cast<RtlGetVersionFunction>(
                                  reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                            : nullptr;
    if (getVersion && getVersion(&info) == 0)
        return FromInfo(info);
    info = {};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExW(&info);
    return FromInfo(info);
}
