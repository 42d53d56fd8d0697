#include "install/archive_result.h"
#include "install/archive_size_limit.h"

#include <gtest/gtest.h>

namespace {

const uint64_t kMax = UINT64_MAX;
const uint64_t kMiB = uint64_t(1) << 20;

TEST(CheckDeclaredSizes, WeighsTheSumAgainstFreeSpaceWithItsMarginAndTheCeiling)
{
    struct Case {
        const char* what;
        std::vector<uint64_t> sizes;
        uint64_t freeBytes;
        uint64_t ceiling;
        int result;
    } cases[] = {
        {"nothing declared, margin free", {}, kFreeSpaceMarginBytes, kMax, EXTRACT_OK},
        {"nothing declared, less than the margin free",
         {},
         kFreeSpaceMarginBytes - 1,
         kMax,
         EXTRACT_TOO_LARGE},
        {"zero free", {}, 0, kMax, EXTRACT_TOO_LARGE},
        {"zero free, one byte", {1}, 0, kMax, EXTRACT_TOO_LARGE},
        {"exactly at the margin", {10, 20}, kFreeSpaceMarginBytes + 30, kMax, EXTRACT_OK},
        {"one byte into the margin", {10, 20}, kFreeSpaceMarginBytes + 29, kMax, EXTRACT_TOO_LARGE},
        {"exactly at the ceiling", {kMiB, kMiB}, kMax, 2 * kMiB, EXTRACT_OK},
        {"one byte over the ceiling", {kMiB, kMiB + 1}, kMax, 2 * kMiB, EXTRACT_TOO_LARGE},
        {"over the default ceiling",
         {kDefaultArchiveCeilingBytes, 1},
         kMax,
         kDefaultArchiveCeilingBytes,
         EXTRACT_TOO_LARGE},
        {"the sum overflows", {kMax, 1}, kMax, kMax, EXTRACT_TOO_LARGE},
        {"the sum overflows back to small", {kMax, 2, 3}, kMax, kMax, EXTRACT_TOO_LARGE},
        {"the margin overflows", {kMax}, kMax, kMax, EXTRACT_TOO_LARGE},
        {"largest that fits", {kMax - kFreeSpaceMarginBytes}, kMax, kMax, EXTRACT_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDeclaredSizes(c.sizes, c.freeBytes, c.ceiling), c.result) << c.what;
}

TEST(CheckDeclaredSizes, CreditsTheFilesTheEntriesReplace)
{
    const uint64_t kFree = kFreeSpaceMarginBytes + 100;
    struct Case {
        const char* what;
        std::vector<uint64_t> sizes;
        std::vector<uint64_t> replaced;
        uint64_t ceiling;
        int result;
    } cases[] = {
        {"a repair of the same sizes, larger than the free space",
         {300, 200},
         {300, 200},
         kMax,
         EXTRACT_OK},
        {"no credit without files to replace", {300, 200}, {0, 0}, kMax, EXTRACT_TOO_LARGE},
        {"growth up to the free space", {150, 250}, {100, 200}, kMax, EXTRACT_OK},
        {"growth one byte beyond", {151, 250}, {100, 200}, kMax, EXTRACT_TOO_LARGE},
        {"a shrinking file frees no room for another entry",
         {10, 300},
         {400, 0},
         kMax,
         EXTRACT_TOO_LARGE},
        {"sizes of files beyond the entries are ignored", {300}, {300, 5000}, kMax, EXTRACT_OK},
        {"fewer replaced sizes than entries", {300, 50}, {300}, kMax, EXTRACT_OK},
        {"the ceiling weighs the whole archive", {300, 200}, {300, 200}, 499, EXTRACT_TOO_LARGE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDeclaredSizes(c.sizes, kFree, c.ceiling, c.replaced), c.result) << c.what;
}

TEST(ExceedsCeiling, WeighsTheWholeSumOnly)
{
    EXPECT_FALSE(ExceedsCeiling({}, 0));
    EXPECT_FALSE(ExceedsCeiling({kMiB, kMiB}, 2 * kMiB));
    EXPECT_TRUE(ExceedsCeiling({kMiB, kMiB + 1}, 2 * kMiB));
    EXPECT_TRUE(ExceedsCeiling({kMax, 2}, kMax));
}

TEST(ArchiveCeilingFromMiB, ReadsWholePositiveMiBAndFallsBackToTheDefault)
{
    struct Case {
        const char* value;
        uint64_t bytes;
    } cases[] = {
        {"1", kMiB},
        {" 512 ", 512 * kMiB},
        {"4096", kDefaultArchiveCeilingBytes},
        {"10240", 10240 * kMiB},
        {"17592186044415", kMax - (kMiB - 1)}, // the largest whole MiB in 64 bits
        {"17592186044416", kMax},
        {"99999999999999999999999", kMax},
        {"", kDefaultArchiveCeilingBytes},
        {"0", kDefaultArchiveCeilingBytes},
        {"-5", kDefaultArchiveCeilingBytes},
        {"+5", kDefaultArchiveCeilingBytes},
        {"12abc", kDefaultArchiveCeilingBytes},
        {"1 2", kDefaultArchiveCeilingBytes},
        {"1.5", kDefaultArchiveCeilingBytes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveCeilingFromMiB(c.value), c.bytes) << '"' << c.value << '"';
}

} // namespace
