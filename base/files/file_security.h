// Who may change a file or folder: security descriptors written as SDDL text ("O:BAD:P(A;;FA;;;SY)"
// and so on) for the folders the installer makes, and the check that only administrators may
// change what an administrator's process is about to trust. Paths are ANSI.
#pragma once

#include <string>

// Creates the folder path (its parent must exist) with the owner and DACL that sddl gives; false
// when it cannot, or when path exists already (it was then not made by this call).
bool CreateFolderWithSecurity(const std::string& path, const std::string& sddl);

// Gives the existing path the owner and the protected DACL that sddl gives; the inheritable
// entries reach everything below a folder. False when it cannot.
bool SetOwnerAndDacl(const std::string& path, const std::string& sddl);

// The SID of the user this process runs as, as SDDL text ("S-1-5-21-..."); empty when unknown.
std::string CurrentUserSid();

// For an elevated process: true unless only SYSTEM, the Administrators group, TrustedInstaller
// and the user this process runs as (an administrator, since it runs elevated) may write path,
// delete it, or change its DACL or owner (owning it gives the last two). A path whose descriptor
// cannot be read counts as writable.
bool WritableByOthersThanAdministrators(const std::string& path);

// The same judgement on a descriptor written as SDDL (owner and DACL); an unreadable one counts
// as writable. setup.exe never calls this; the tests judge the descriptors of Windows' folders
// with it.
bool SecurityLetsOthersChange(const std::string& sddl);
