// Who may change the install folder. An elevated installation writes the uninstaller that the
// HKLM Uninstall entry later runs with an administrator's rights, and the manifest that tells it
// what to delete: the folder gets the protection of Program Files, so that no other user can
// replace either, nor plant anything in the folder.
#pragma once

#include <string>

// Program Files' protection: owned by Administrators, full control for SYSTEM and Administrators,
// read and run for Users, nothing inherited from above, inherited by everything below.
extern const char kAdministratorsOnlySddl[];

// Creates installFolder (ANSI, absolute) and the folders above it. An elevated process makes it
// with kAdministratorsOnlySddl; an existing folder that is empty or holds this product's
// manifest gets it set (with everything inside); a drive's root and any other existing folder
// keep their own, as they hold what is not the installer's. A process of an ordinary user makes the
// folder as the one above gives. False when the folder is missing afterwards or could not be
// protected.
bool CreateInstallFolder(const std::string& installFolder);
