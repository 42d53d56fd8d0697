#include "install/install_folder_security.h"

#include "base/files/file_security.h"
#include "base/files/folders.h"
#include "base/log/log_file.h"
#include "install/install_record.h"
#include "install/product_identity.h"
#include "install/uninstall_registration.h"

#include <windows.h>

const char kAdministratorsOnlySddl[] =
    "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

namespace {

bool HoldsManifest(const std::string& folder)
{
    return GetFileAttributesA((folder + "\\" + CurrentProduct().manifest).c_str()) !=
           INVALID_FILE_ATTRIBUTES;
}

// "D:", "D:\": a drive's root belongs to the drive's owner, even when it is empty.
bool IsDriveRoot(const std::string& folder)
{
    size_t last = folder.find_last_not_of('\\');
    return last != std::string::npos && folder[last] == ':';
}

// An existing folder: this product's own, or an empty one, is protected; another is left alone.
bool ProtectExistingFolder(const std::string& folder)
{
    if (IsDriveRoot(folder) || (!IsMissingOrEmptyFolder(folder) && !HoldsManifest(folder))) {
        LogFile::Line("install folder keeps its own permissions: it holds what is not ours");
        return true;
    }
    bool set = SetOwnerAndDacl(folder, kAdministratorsOnlySddl);
    LogFile::Line(set ? "install folder protected for administrators"
                      : "install folder could NOT be protected for administrators");
    return set;
}

} // namespace

bool CreateInstallFolder(const std::string& installFolder)
{
    if (!IsProcessElevated()) {
        CreateDirectoryPath(installFolder + "\\");
        return IsFolder(installFolder);
    }
    // The folders above, as their own parents give; then the folder itself, protected from the
    // start, so that nobody can put anything into it before it is.
    CreateDirectoryPath(installFolder);
    if (CreateFolderWithSecurity(installFolder, kAdministratorsOnlySddl)) {
        LogFile::Line("install folder created for administrators");
        return true;
    }
    return IsFolder(installFolder) && ProtectExistingFolder(installFolder);
}
