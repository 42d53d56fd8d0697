#include "install/file_md5.h"

#include "tests/install/scratch_file_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FileMd5Hex_ : public ScratchFileTest {};

TEST_F(FileMd5Hex_, GivesTheRfc1321TestVectors)
{
    struct Case {
        std::string text;
        const char* md5;
    } cases[] = {
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileMd5Hex(WriteFile(c.text)), c.md5) << c.text;
}

TEST_F(FileMd5Hex_, HashesFilesLargerThanOneReadBlock)
{
    // A million "a" spans many read blocks and ends in a partial one.
    EXPECT_EQ(FileMd5Hex(WriteFile(std::string(1000000, 'a'))), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST_F(FileMd5Hex_, GivesEmptyTextForEmptyOrMissingFiles)
{
    EXPECT_EQ(FileMd5Hex(WriteFile("")), "");
    EXPECT_EQ(FileMd5Hex(path + ".missing"), "");
}

} // namespace
