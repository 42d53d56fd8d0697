#include "install/file_sha256.h"

#include "tests/install/scratch_file_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FileSha256Hex_ : public ScratchFileTest {};

TEST_F(FileSha256Hex_, GivesTheFips180TestVectors)
{
    struct Case {
        std::string text;
        const char* sha256;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // A million "a" spans many read blocks and ends in a partial one.
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSha256Hex(WriteFile(c.text)), c.sha256) << c.text.substr(0, 60);
}

TEST_F(FileSha256Hex_, HashesAFileLargerThanAnyBufferWhole)
{
    // 5 MiB and 7 bytes of a pattern that repeats every 256 bytes; the digest is sha256sum's.
    std::string bytes((size_t(5) << 20) + 7, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    EXPECT_EQ(FileSha256Hex(WriteFile(bytes)),
              "73cec28640e80d8eebe9cef43bdd44773482b95e6729215ce455b318bf6393ff");
}

TEST_F(FileSha256Hex_, GivesEmptyTextForEmptyOrMissingFiles)
{
    // The empty message has a digest (e3b0c442...), but an empty download must never match one.
    EXPECT_EQ(FileSha256Hex(WriteFile("")), "");
    EXPECT_EQ(FileSha256Hex(path + ".missing"), "");
}

} // namespace
