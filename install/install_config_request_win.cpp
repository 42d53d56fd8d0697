#include "install/install_config_request.h"

#include "install/install_config.h"
#include "install/windows_version.h"

#include <windows.h>

std::string InstallConfigRequestAddress(const TaggedConfig& lookup)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    LocalTime time = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
    const WindowsVersion version = RealWindowsVersion();
    return FillInstallConfigAddress(Lookup(lookup, "App", "url_config", ""), time, version.major,
                                    version.minor);
}
