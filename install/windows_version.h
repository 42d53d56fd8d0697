// The version of the running Windows as the system itself reports it (RtlGetVersion of ntdll),
// which, unlike GetVersionEx, no compatibility shim of the program's manifest turns into an
// older one.
#pragma once

struct WindowsVersion {
    int major;
    int minor;
    int build;
};

// RtlGetVersion's numbers; GetVersionEx's should ntdll lack the function.
WindowsVersion RealWindowsVersion();
