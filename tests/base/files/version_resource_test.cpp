/*
 * Checks ReadVersionResource on the running test program and a deep copy of it, then on inputs
 * that have no version resource. The expected version and company are those of this program's own
 * resource, so the two must be changed together.
 */
#include "base/files/version_resource.h"

#include "base/files/long_path.h"
#include "base/files/program_path.h"
#include "deep_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(ReadVersionResource, GivesTheFileVersionAndCompanyOfAProgramAtAnyPathLength)
{
    const std::wstring self = ProgramPathW();
    DeepFolder deep(L"version-resource-");
    const std::wstring copy = deep.Path() + L"\\copy.exe";
    // Only the copying uses the extended-length form. ReadVersionResource gets the plain path
    // below and has to cope with its length itself.
    ASSERT_TRUE(CopyFileW(self.c_str(), ExtendedLengthPath(copy).c_str(), FALSE));
    deep.Keep(copy);
    for (const std::wstring& program : {self, copy}) {
        VersionResource resource = ReadVersionResource(program);
        EXPECT_EQ(resource.fileVersion, "4.3.2.1") << program.size() << " characters";
        EXPECT_EQ(resource.company, "Example Games") << program.size() << " characters";
    }
}

TEST(ReadVersionResource, IsEmptyForAFileWithoutOneAndForNoFile)
{
    wchar_t temporary[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temporary);
    const std::wstring plain = temporary + std::wstring(L"no-version-resource.exe");
    HANDLE file = CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // 16 is the length of the text without its NUL. The file starts like a program but holds no
    // resource.
    WriteFile(file, "MZ not a program", 16, &written, nullptr);
    CloseHandle(file);
    for (const std::wstring& path : {plain, plain + L".missing", std::wstring()}) {
        VersionResource resource = ReadVersionResource(path);
        EXPECT_EQ(resource.fileVersion, "") << "[" << std::string(path.begin(), path.end()) << "]";
        EXPECT_EQ(resource.company, "");
    }
    DeleteFileW(plain.c_str());
}

} // namespace
