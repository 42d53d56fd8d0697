#include "base/files/free_space.h"

#include "base/files/long_path.h"
#include "deep_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The free space of one volume, asked twice, differs by what others wrote in between: builds and
// tests running beside this one write far less than this between two calls.
constexpr uint64_t kDrift = uint64_t{1} << 30;

uint64_t FreeBytesOfRoot(const std::wstring& folder)
{
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(folder.substr(0, 3).c_str(), &available, nullptr, nullptr))
        return 0;
    return available.QuadPart;
}

bool NearlyEqual(uint64_t a, uint64_t b)
{
    return (a > b ? a - b : b - a) < kDrift;
}

TEST(FreeBytesInFolder, TellsTheVolumesRoomForEveryFormOfAFolder)
{
    DeepFolder deep(L"free-space-");
    const std::wstring temporary = deep.Path().substr(0, deep.Path().find(L"free-space-"));
    const std::wstring base = temporary + L"free-space-" + std::to_wstring(GetCurrentProcessId());
    const uint64_t root = FreeBytesOfRoot(temporary);
    ASSERT_GT(root, 0u);

    wchar_t current[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_TRUE(SetCurrentDirectoryW(temporary.c_str()));
    const std::wstring relative = base.substr(temporary.size());
    const struct {
        const char* what;
        std::wstring folder;
    } cases[] = {
        {"full, without the backslash", base},
        {"full, with the backslash", base + L"\\"},
        {"relative", relative},
        {"relative, with dots", L".\\" + relative + L"\\..\\" + relative},
        {"empty: the current folder", L""},
        {"deeper than MAX_PATH", deep.Path()},
        {"not made yet", base + L"\\missing\\too"},
        {"not made yet, below one deeper than MAX_PATH", deep.Path() + L"\\missing"},
    };
    for (const auto& c : cases) {
        uint64_t free = FreeBytesInFolder(c.folder);
        EXPECT_NE(free, UINT64_MAX) << c.what;
        EXPECT_TRUE(NearlyEqual(free, root)) << c.what << ": " << free << " against " << root;
    }
    SetCurrentDirectoryW(current);
}

TEST(FreeBytesInFolder, IsUnknownWhereNoVolumeAnswers)
{
    // A share on no server, and a drive that does not exist in the prefix.
    for (const wchar_t* folder : {L"\\\\no-such-server.invalid\\share\\folder", L"Q:\\folder"})
        EXPECT_EQ(FreeBytesInFolder(folder), UINT64_MAX);
}

} // namespace
