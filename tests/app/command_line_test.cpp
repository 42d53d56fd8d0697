#include "app/command_line.h"

#include <gtest/gtest.h>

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
    // "/D=" takes the rest of the line as it stands, switch-like words and quotes included.
    {"/D=C:\\a /S \"b\"  ", false, false, false, false, false, "C:\\a /S \"b\"", ""},
    {"/LOG=C:\\t\\s.log /S", true, false, false, false, false, "", "C:\\t\\s.log"},
    {"\"/LOG=C:\\a b\\s.log\" /S", true, false, false, false, false, "", "C:\\a b\\s.log"},
    {"/log=\"C:\\a b\\s.log\"\t/S", true, false, false, false, false, "", "C:\\a b\\s.log"},
    {"/S /d=D:\\游戏", true, false, false, false, false, "D:\\游戏", ""},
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

struct RefusedLine {
    const char* line;
    const char* error;
};

const RefusedLine kRefused[] = {
    {"/X", "unknown switch: /X"},
    {"/S /silent", "unknown switch: /silent"},
    {"S", "unknown switch: S"},
    {"/S=1", "switch takes no value: /S=1"},
    {"/LOG=", "switch needs a path: /LOG="},
    {"/cleanup=", "switch needs a handle: /cleanup="},
    {"/D=   ", "switch needs a folder: /D="},
    {"/LOG=\"C:\\a b", "unclosed quote in: /LOG=\"C:\\a b"},
};

TEST(ParseCommandLine, NamesTheSwitchItRefuses)
{
    for (const RefusedLine& row : kRefused) {
        InstallerOptions options;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(row.line, options, error)) << row.line;
        EXPECT_EQ(error, row.error) << row.line;
    }
}

TEST(NamesSilentSwitch, FindsSlashSAsAWholeWordAnywhere)
{
    const struct {
        const char* line;
        bool silent;
    } rows[] = {
        {"/X /s", true},    {"/S", true}, {"\t/S\t/BOGUS", true}, {"/SILENT", false},
        {"/LOG=/S", false}, {"", false},  {"S", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(NamesSilentSwitch(row.line), row.silent) << row.line;
}

} // namespace
