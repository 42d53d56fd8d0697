#include "install/uninstall_registration.h"

#include "base/win/unique_handle.h"
#include "install/manifest_entry_check.h"

#include <windows.h>

bool IsProcessElevated()
{
    BaseWin::UniqueKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()))
        return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    return GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated;
}

std::string UninstallRootName()
{
    return IsProcessElevated() ? "HKLM" : "HKCU";
}

HKEY RegistryRoot(const std::string& rootName)
{
    if (rootName == "HKLM")
        return HKEY_LOCAL_MACHINE;
    return rootName == "HKCU" ? HKEY_CURRENT_USER : nullptr;
}

bool WriteUninstallEntry(const std::string& rootName, const UninstallEntryFacts& facts)
{
    BaseWin::UniqueRegistryKey key;
    if (RegCreateKeyExA(RegistryRoot(rootName), UninstallKeyPath(facts.caption).c_str(), 0, nullptr,
                        0, KEY_SET_VALUE, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
        return false;
    bool complete = true;
    for (const UninstallValue& value : UninstallEntryValues(facts)) {
        LONG result =
            value.isNumber
                ? RegSetValueExA(key.Get(), value.name.c_str(), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&value.number), sizeof value.number)
                : RegSetValueExA(key.Get(), value.name.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(value.text.c_str()),
                                 static_cast<DWORD>(value.text.size() + 1));
        complete = complete && result == ERROR_SUCCESS;
    }
    return complete;
}
