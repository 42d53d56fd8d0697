#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct AcceptedLine {
    const char* line;
    bool silent, closeApps, startLobby, setHomePage, uninstall;
    const char* installFolder;
    const char* logPath;
};

const AcceptedLine kAccepted[] = {
    {"", false, false, false, false, false, "", ""},
    {"   ", false, false, false, false, false, "", ""},
    {"/S", true, false, false, false, false, "", ""},
    {"/s /closeapps /Start /HOMEPAGE", true, true, true, true, false, "", ""},
    {"/uninstall /S", true, false, false, false, true, "", ""},
    {"/S /D=C:\\Games\\My Lobby", true, false, false, false, false, "C:\\Games\\My Lobby", ""},
    // "/D=" takes the rest of the line as it stands, switch-like words included.
    {"/D=C:\\a /S b  /LOG=x", false, false, false, false, false, "C:\\a /S b  /LOG=x", ""},
    {"/LOG=C:\\t\\s.log /S", true, false, false, false, false, "", "C:\\t\\s.log"},
    {"\"/LOG=C:\\a b\\s.log\" /S", true, false, false, false, false, "", "C:\\a b\\s.log"},
    {"/log=\"C:\\a b\\s.log\"\t/S", true, false, false, false, false, "", "C:\\a b\\s.log"},
    {"/S /d=D:\\游戏", true, false, false, false, false, "D:\\游戏", ""},
    // Quoted, as launchers pass a folder with blanks, in either form; switches may follow.
    {"\"/D=C:\\Games\\Orbit C\"", false, false, false, false, false, "C:\\Games\\Orbit C", ""},
    {"/D=\"C:\\Games\\Orbit D\" /S", true, false, false, false, false, "C:\\Games\\Orbit D", ""},
    {"\"/d=\\\\server\\share\\Orbit\"\t/START", false, false, true, false, false,
     "\\\\server\\share\\Orbit", ""},
    {"/D=C:/Games/Orbit", false, false, false, false, false, "C:/Games/Orbit", ""},
    {"/D=\\\\?\\C:\\Games", false, false, false, false, false, "\\\\?\\C:\\Games", ""},
    // The folder's text never turns on a switch, silence least of all.
    {"/D=C:\\Games /S Lobby", false, false, false, false, false, "C:\\Games /S Lobby", ""},
};

TEST(ParseCommandLine, ReadsEveryAcceptedForm)
{
    for (const AcceptedLine& row : kAccepted) {
        InstallerOptions options;
        options.silent = !row.silent; // whatever was there is replaced
        std::string error = "stale";
        ASSERT_TRUE(ParseCommandLine(row.line, options, error)) << row.line << ": " << error;
        EXPECT_TRUE(error.empty()) << row.line;
        EXPECT_EQ(options.silent, row.silent) << row.line;
        EXPECT_EQ(options.closeApps, row.closeApps) << row.line;
        EXPECT_EQ(options.startLobby, row.startLobby) << row.line;
        EXPECT_EQ(options.setHomePage, row.setHomePage) << row.line;
        EXPECT_EQ(options.uninstall, row.uninstall) << row.line;
        EXPECT_EQ(options.installFolder, row.installFolder) << row.line;
        EXPECT_EQ(options.logPath, row.logPath) << row.line;
    }
}

TEST(ParseCommandLine, ReadsTheUninstallerCopysHandleAndFolder)
{
    InstallerOptions options;
    std::string error;
    ASSERT_TRUE(ParseCommandLine("/CLEANUP=412 /D=C:\\Velora Play", options, error)) << error;
    EXPECT_EQ(options.cleanupHandle, "412");
    EXPECT_EQ(options.installFolder, "C:\\Velora Play");
    EXPECT_FALSE(options.uninstall);
}

// Words of launchers and download managers, and misspelt switches: kept for the log, and the
// switches around them still act.
TEST(ParseCommandLine, KeepsUnknownWordsAsideAndReadsTheSwitches)
{
    const struct {
        const char* line;
        bool silent;
        std::vector<std::string> unknown;
    } rows[] = {
        {"--channel=web", false, {"--channel=web"}},
        {"/X /S", true, {"/X"}},
        {"/S /silent", true, {"/silent"}},
        {"S \"two words\" /S", true, {"S", "two words"}},
        {"-s /D=C:\\Games", false, {"-s"}},
    };
    for (const auto& row : rows) {
        InstallerOptions options;
        std::string error;
        EXPECT_TRUE(ParseCommandLine(row.line, options, error)) << row.line << ": " << error;
        EXPECT_EQ(options.silent, row.silent) << row.line;
        EXPECT_EQ(options.unknownWords, row.unknown) << row.line;
    }
}

TEST(ParseCommandLine, AsksForTheUsageWithQuestionMarkOrH)
{
    for (const char* line : {"/?", "/h", "/S /H"}) {
        InstallerOptions options;
        std::string error;
        EXPECT_TRUE(ParseCommandLine(line, options, error)) << line;
        EXPECT_TRUE(options.showUsage) << line;
    }
}

struct RefusedLine {
    const char* line;
    const char* error;
    bool silent; // read from the whole line, so that a refusal asked to be silent shows no box
};

const RefusedLine kRefused[] = {
    {"/S=1", "switch takes no value: /S=1", false},
    {"/LOG=", "switch needs a path: /LOG=", false},
    {"/LOG= /S", "switch needs a path: /LOG=", true},
    {"/cleanup=", "switch needs a handle: /cleanup=", false},
    {"/D=   ", "switch needs a folder: /D=", false},
    {"\"/D=\" /S", "switch needs a folder: /D=", true},
    {"/LOG=\"C:\\a b", "unclosed quote in: /LOG=\"C:\\a b", false},
    // A relative folder would land wherever setup.exe happens to run.
    {"/S /D=Games\\Orbit", "the folder must be a full path such as C:\\Games: /D=Games\\Orbit",
     true},
    {"/D=\"Orbit C\" /S", "the folder must be a full path such as C:\\Games: /D=Orbit C", true},
    {"/D=C:Games", "the folder must be a full path such as C:\\Games: /D=C:Games", false},
    {"/D=\\Games", "the folder must be a full path such as C:\\Games: /D=\\Games", false},
    {"/D=..\\Games", "the folder must be a full path such as C:\\Games: /D=..\\Games", false},
    // A quote inside an unquoted folder is no part of a name.
    {"/S /D=C:\\Games\\\"Orbit D\"",
     "the folder holds a character folder names cannot: /D=C:\\Games\\\"Orbit D\"", true},
    {"/D=C:\\Games\\a|b", "the folder holds a character folder names cannot: /D=C:\\Games\\a|b",
     false},
    // The first fault is told.
    {"/LOG= /CLEANUP=", "switch needs a path: /LOG=", false},
};

TEST(ParseCommandLine, NamesTheFirstFaultAndStillReadsSilence)
{
    for (const RefusedLine& row : kRefused) {
        InstallerOptions options;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(row.line, options, error)) << row.line;
        EXPECT_EQ(error, row.error) << row.line;
        EXPECT_EQ(options.silent, row.silent) << row.line;
    }
}

} // namespace
