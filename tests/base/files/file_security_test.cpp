#include "base/files/file_security.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// How Program Files is protected on Windows 10 (TrustedInstaller owns it; CREATOR OWNER and the
// inherit-only entries apply to what it holds).
const char kProgramFiles[] =
    "O:S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"
    "D:PAI(A;;FA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)"
    "(A;CIIO;GA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)"
    "(A;;0x1301bf;;;SY)(A;OICIIO;GA;;;SY)(A;;0x1301bf;;;BA)(A;OICIIO;GA;;;BA)"
    "(A;;0x1200a9;;;BU)(A;OICIIO;GXGR;;;BU)(A;OICIIO;GA;;;CO)";
// A folder an administrator made below C:\ with the drive's default security: signed-in users
// may modify it.
const char kBelowDriveRoot[] =
    "O:BAD:AI(A;ID;FA;;;BA)(A;OICIIOID;GA;;;BA)(A;ID;FA;;;SY)(A;OICIIOID;GA;;;SY)"
    "(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)(A;OICIIOID;SDGXGWGR;;;AU)";

struct DescriptorCase {
    const char* what;
    std::string sddl;
    bool othersMayChange;
};

TEST(SecurityLetsOthersChange, OnlyWhenSomeoneButAdministratorsMayWriteDeleteOrRedefineIt)
{
    const std::string me = CurrentUserSid();
    ASSERT_FALSE(me.empty());
    const DescriptorCase cases[] = {
        {"Program Files", kProgramFiles, false},
        {"the installer's protection",
         "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", false},
        {"owned by the elevated user", "O:" + me + "D:P(A;;FA;;;" + me + ")(A;;0x1200a9;;;BU)",
         false},
        {"users denied, administrators allowed", "O:BAD:(D;;FA;;;BU)(A;;FA;;;BA)", false},
        {"below the drive root", kBelowDriveRoot, true},
        {"everyone may write", "O:BAD:(A;;FA;;;BA)(A;;FW;;;WD)", true},
        {"users may append", "O:BAD:(A;;FA;;;BA)(A;;0x4;;;BU)", true},
        {"users may delete it", "O:BAD:(A;;FA;;;BA)(A;;SD;;;BU)", true},
        {"users may change its DACL", "O:BAD:(A;;FA;;;BA)(A;;WD;;;BU)", true},
        {"signed-in users may write (generic)", "O:BAD:(A;;FA;;;BA)(A;;GW;;;AU)", true},
        {"owned by another user", "O:S-1-5-21-1-2-3-1001D:P(A;;FA;;;BA)", true},
        {"no DACL", "O:BA", true},
        {"not a descriptor", "O:BAD:(A;;FA;;;", true},
    };
    for (const DescriptorCase& c : cases)
        EXPECT_EQ(SecurityLetsOthersChange(c.sddl), c.othersMayChange) << c.what << ": " << c.sddl;
}

std::string WorkFolder(const char* name)
{
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    std::string path = std::string(folder) + name;
    RemoveDirectoryA(path.c_str());
    return path;
}

// Wine keeps no descriptor of a file: it turns a DACL into Unix permission bits and reads back
// one made from them (the owning user, SYSTEM, and Everyone for the bits of others), so that is
// what these cases can see.
TEST(CreateFolderWithSecurity, MakesANewFolderOnlyAndWithTheDescriptorGiven)
{
    const std::string me = CurrentUserSid();
    const std::string onlyMe = "O:" + me + "D:P(A;OICI;FA;;;" + me + ")";
    const std::string folder = WorkFolder("file-security-new");
    ASSERT_TRUE(CreateFolderWithSecurity(folder, onlyMe));
    EXPECT_FALSE(CreateFolderWithSecurity(folder, onlyMe)) << "an existing folder counts as made";
    EXPECT_FALSE(WritableByOthersThanAdministrators(folder));
    EXPECT_FALSE(CreateFolderWithSecurity(folder + "\\missing\\below", onlyMe));
    EXPECT_FALSE(CreateFolderWithSecurity(WorkFolder("file-security-bad"), "D:(A;"));
    RemoveDirectoryA(folder.c_str());
}

TEST(SetOwnerAndDacl, ReplacesWhoMayChangeAnExistingFolder)
{
    const std::string me = CurrentUserSid();
    const std::string folder = WorkFolder("file-security-set");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(SetOwnerAndDacl(folder, "O:" + me + "D:(A;;FA;;;" + me + ")(A;;FA;;;WD)"));
    EXPECT_TRUE(WritableByOthersThanAdministrators(folder));
    ASSERT_TRUE(SetOwnerAndDacl(folder, "O:" + me + "D:(A;;FA;;;" + me + ")"));
    EXPECT_FALSE(WritableByOthersThanAdministrators(folder));
    EXPECT_FALSE(SetOwnerAndDacl(folder, "O:BA"));
    EXPECT_FALSE(SetOwnerAndDacl(folder + "\\missing", "O:" + me + "D:(A;;FA;;;" + me + ")"));
    RemoveDirectoryA(folder.c_str());
}

TEST(WritableByOthersThanAdministrators, CountsAPathWithoutDescriptorAsWritable)
{
    EXPECT_TRUE(WritableByOthersThanAdministrators(WorkFolder("file-security-missing")));
}

} // namespace
