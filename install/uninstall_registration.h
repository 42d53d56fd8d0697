// The entry in Windows' list of installed programs: below HKLM when the installer runs elevated
// (for every user), else below HKCU.
#pragma once

#include "install/uninstall_entry.h"

#include <windows.h>

#include <string>

// Whether this process runs with an elevated (administrator's) token.
bool IsProcessElevated();

// "HKLM" or "HKCU", the root the Uninstall entry goes below for this process.
std::string UninstallRootName();

// Writes the entry Software\Microsoft\Windows\CurrentVersion\Uninstall\<facts.caption> below the
// root named by rootName. False when the key or one of its values cannot be written.
bool WriteUninstallEntry(const std::string& rootName, const UninstallEntryFacts& facts);

// The root key named "HKLM" or "HKCU"; null for any other name.
HKEY RegistryRoot(const std::string& rootName);
