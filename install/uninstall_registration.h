// The entry in Windows' list of installed programs: below HKLM when the installer runs elevated
// (for every user), else below HKCU. Its key is named after the product (product_identity.h).
#pragma once

#include "install/uninstall_entry.h"

#include <windows.h>

#include <string>

// The browser's key below HKCU and its value that holds the start page.
extern const char kBrowserMainKey[];
extern const char kStartPageName[];

// Whether this process runs with an elevated (administrator's) token.
bool IsProcessElevated();

// "HKLM" or "HKCU", the root the Uninstall entry goes below for this process.
std::string UninstallRootName();

// Writes the entry Software\Microsoft\Windows\CurrentVersion\Uninstall\<product> below the root
// named by rootName. False when the key or one of its values cannot be written.
bool WriteUninstallEntry(const std::string& rootName, const std::string& product,
                         const UninstallEntryFacts& facts);

// Reads into facts the start page that rootName's entry of product records, when it records one
// for facts.installFolder. False otherwise.
bool ReadRecordedStartPage(const std::string& rootName, const std::string& product,
                           UninstallEntryFacts& facts);

// Whether rootName's entry of product is the one of installFolder (its InstallLocation).
bool IsUninstallEntryOf(const std::string& rootName, const std::string& product,
                        const std::string& installFolder);

// The root key named "HKLM" or "HKCU"; null for any other name.
HKEY RegistryRoot(const std::string& rootName);
