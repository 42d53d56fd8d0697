#include "install/uninstall_registration.h"

#include "base/text/ansi_text.h"
#include "base/win/unique_handle.h"
#include "install/manifest_entry_check.h"

#include <windows.h>

const char kBrowserMainKey[] = "Software\\Microsoft\\Internet Explorer\\Main";
const char kStartPageName[] = "Start Page";

namespace {

bool ReadText(const std::string& rootName, const std::string& product, const char* name,
              std::string& text)
{
    char value[4096] = "";
    DWORD size = sizeof value;
    if (RegGetValueA(RegistryRoot(rootName), UninstallKeyPath(product).c_str(), name, RRF_RT_REG_SZ,
                     nullptr, value, &size) != ERROR_SUCCESS)
        return false;
    text = value;
    return true;
}

} // namespace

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

bool WriteUninstallEntry(const std::string& rootName, const std::string& product,
                         const UninstallEntryFacts& facts)
{
    BaseWin::UniqueRegistryKey key;
    if (RegCreateKeyExA(RegistryRoot(rootName), UninstallKeyPath(product).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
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

bool IsUninstallEntryOf(const std::string& rootName, const std::string& product,
                        const std::string& installFolder)
{
    std::string location;
    return ReadText(rootName, product, "InstallLocation", location) &&
           EqualNamesIgnoreCase(location, installFolder);
}

bool ReadRecordedStartPage(const std::string& rootName, const std::string& product,
                           UninstallEntryFacts& facts)
{
    if (!IsUninstallEntryOf(rootName, product, facts.installFolder) ||
        !ReadText(rootName, product, kStartPageValue, facts.startPage))
        return false;
    facts.hadStartPage = ReadText(rootName, product, kStartPageBeforeValue, facts.startPageBefore);
    return true;
}
