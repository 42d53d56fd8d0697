#include "install/install_folder_security.h"

#include "base/files/file_security.h"
#include "install/product_identity.h"
#include "install/uninstall_registration.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Wine keeps no descriptor of a file: it turns a DACL into Unix permission bits and reads back
// one made from them (the owning user, SYSTEM, and Everyone for the bits of others). These cases
// therefore open a folder to Everyone, which Wine keeps, and look whether the installer's
// protection took that away.
std::string EveryoneMayWrite()
{
    const std::string me = CurrentUserSid();
    return "O:" + me + "D:(A;OICI;FA;;;" + me + ")(A;OICI;FA;;;WD)";
}

std::string FreshFolder(const char* name)
{
    char temporary[MAX_PATH] = "";
    GetTempPathA(sizeof temporary, temporary);
    std::string folder = std::string(temporary) + "install-folder-security\\" + name;
    CreateDirectoryA((std::string(temporary) + "install-folder-security").c_str(), nullptr);
    DeleteFileA((folder + "\\" + CurrentProduct().manifest).c_str());
    DeleteFileA((folder + "\\other.txt").c_str());
    RemoveDirectoryA(folder.c_str());
    return folder;
}

void WriteFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    CloseHandle(file);
}

struct ExistingFolderCase {
    const char* what;
    const char* file; // what the folder holds, or nullptr
    bool protectedAfterwards;
};

TEST(CreateInstallFolder, ElevatedProtectsANewFolderAnEmptyOneAndItsOwnButNoOther)
{
    ASSERT_TRUE(IsProcessElevated()) << "Wine runs test programs elevated";
    const std::string made = FreshFolder("new\\below");
    ASSERT_TRUE(CreateInstallFolder(made));
    EXPECT_FALSE(WritableByOthersThanAdministrators(made));

    const ExistingFolderCase cases[] = {
        {"an empty folder", nullptr, true},
        {"an earlier installation", CurrentProduct().manifest.c_str(), true},
        {"a folder holding other files", "other.txt", false},
    };
    for (const ExistingFolderCase& c : cases) {
        const std::string folder = FreshFolder("existing");
        ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
        if (c.file)
            WriteFile(folder + "\\" + c.file);
        ASSERT_TRUE(SetOwnerAndDacl(folder, EveryoneMayWrite()));
        ASSERT_TRUE(CreateInstallFolder(folder)) << c.what;
        EXPECT_EQ(WritableByOthersThanAdministrators(folder), !c.protectedAfterwards) << c.what;
    }
}

} // namespace
