#include "install/start_page.h"

#include "base/log/log_file.h"
#include "base/win/unique_handle.h"

#include <windows.h>

void SetBrowserStartPage(const std::string& homepage)
{
    if (homepage.empty())
        return;
    BaseWin::UniqueRegistryKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Internet Explorer\\Main", 0,
                      KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS) {
        LogFile::Line("start page not set: the browser's key is missing");
        return;
    }
    LONG result = RegSetValueExA(key.Get(), "Start Page", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(homepage.c_str()),
                                 static_cast<DWORD>(homepage.size() + 1));
    LogFile::Line((result == ERROR_SUCCESS ? "start page set to " : "start page not set to ") +
                  homepage);
}
