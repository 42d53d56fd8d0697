#include "base/files/program_path.h"

#include "base/files/long_path.h"
#include "base/text/code_page_conversion.h"
#include "deep_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>

namespace {

// Set for the copy of this program that reports its own path into the file it names.
const wchar_t kReportVariable[] = L"PROGRAM_PATH_REPORT";

// The copy's side: ProgramPath's bytes, as they are.
TEST(ProgramPathReport, WritesThePathWhenAsked)
{
    wchar_t report[MAX_PATH] = L"";
    if (!GetEnvironmentVariableW(kReportVariable, report, MAX_PATH))
        GTEST_SKIP() << "run by ProgramPath's test in a copy of this program";
    std::ofstream(report, std::ios::binary) << ProgramPath();
}

// Runs program with the report's variable set and gives what it reported.
std::string PathReportedBy(const std::wstring& program, const std::wstring& report)
{
    SetEnvironmentVariableW(kReportVariable, report.c_str());
    std::wstring commandLine = L"\"" + program + L"\" --gtest_filter=ProgramPathReport.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    bool started = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                                  nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(kReportVariable, nullptr);
    if (!started)
        return "(not started: error " + std::to_string(GetLastError()) + ")";
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream file(report.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A path of fewer than MAX_PATH characters that takes more bytes than that in GBK: Windows runs
// the program, whose ANSI path must come whole all the same. (Wine starts no program from a path
// of more than MAX_PATH characters, which ProgramPathW reads whole as well.)
TEST(ProgramPath, IsWholeForAProgramWhosePathTakesMoreThanMaxPathBytes)
{
    const std::wstring self = ProgramPathW();
    ASSERT_FALSE(self.empty());
    // "游戏文件夹": five characters, ten bytes.
    DeepFolder deep(L"program-path-", L"\u6e38\u620f\u6587\u4ef6\u5939", MAX_PATH - 60);
    const std::wstring copy = deep.Path() + L"\\copy.exe";
    ASSERT_TRUE(CopyFileW(self.c_str(), ExtendedLengthPath(copy).c_str(), FALSE));
    deep.Keep(copy);
    wchar_t temporary[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temporary);
    const std::wstring report = temporary + std::wstring(L"program-path-report.bin");
    ASSERT_GT(WideToAnsi(copy).size(), size_t{MAX_PATH});
    std::string reported = PathReportedBy(copy, report);
    DeleteFileW(report.c_str());
    EXPECT_EQ(reported, WideToAnsi(copy));
}

TEST(ProgramPath, IsTheAnsiFormOfTheProgramsPath)
{
    char path[MAX_PATH] = "";
    ASSERT_LT(GetModuleFileNameA(nullptr, path, MAX_PATH), DWORD{MAX_PATH});
    EXPECT_EQ(ProgramPath(), path);
}

} // namespace
