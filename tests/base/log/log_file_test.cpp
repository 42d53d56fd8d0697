/*
 * Takes LogFile through opening, writing, reopening and closing, and compares the bytes on disk
 * with the time stamps cut off. The log is reached through static calls, so the tests share its
 * state: one that opens a log also closes it, and the last expects none to be open. The files lie
 * in the temporary folder and are deleted by the test that made them.
 */
#include "base/log/log_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string TempPath(const char* name)
{
    char folder[MAX_PATH] = "";
    GetTempPathA(sizeof folder, folder);
    return std::string(folder) + name;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Everything after the time stamp of each line.
std::string WithoutStamps(const std::string& log)
{
    std::string lines;
    std::istringstream in(log);
    // A stamp is two fields, each followed by a space: "D T first run" gives "first run". With
    // fewer than two spaces npos + 1 wraps to 0 and the line is kept whole. getline takes only the
    // "\n", so the "\r" stays and can be checked.
    for (std::string line; std::getline(in, line);)
        lines += line.substr(line.find(' ', line.find(' ') + 1) + 1) + "\n";
    return lines;
}

TEST(LogFile, WritesUtf8LinesThroughAndKeepsThePreviousLog)
{
    const std::string path = TempPath("log_file_test.log");
    DeleteFileA(path.c_str());
    DeleteFileA((path + ".1").c_str());

    // Must leave no trace: the first comparison below finds "first run" alone.
    LogFile::Line("before any log is open");
    ASSERT_TRUE(LogFile::Open(path, LogFile::Previous::KeptAsOne));
    EXPECT_EQ(LogFile::Path(), path);
    LogFile::Line("first run");
    // Written through: readable while the log is still open.
    EXPECT_EQ(WithoutStamps(ReadAll(path)), "first run\r\n");

    // Opened again without a Close, so the log still in use has to be let go before it can become
    // the ".1" file.
    ASSERT_TRUE(LogFile::Open(path, LogFile::Previous::KeptAsOne));
    LogFile::Line("安装目录 D:\\游戏");
    LogFile::Close();
    EXPECT_TRUE(LogFile::Path().empty());
    LogFile::Line("after the log is closed");

    EXPECT_EQ(WithoutStamps(ReadAll(path + ".1")), "first run\r\n");
    // Spelled as UTF-8 bytes, so the expectation does not depend on how this file's literals are
    // encoded.
    EXPECT_EQ(WithoutStamps(ReadAll(path)), "\xE5\xAE\x89\xE8\xA3\x85\xE7\x9B\xAE\xE5\xBD\x95 "
                                            "D:\\\xE6\xB8\xB8\xE6\x88\x8F\r\n");
    DeleteFileA(path.c_str());
    DeleteFileA((path + ".1").c_str());
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(LogFile, ANamedLogReplacesItsFileAndTouchesNoOther)
{
    const std::string path = TempPath("log_file_test_named.txt");
    WriteFile(path, "the user's own text");
    WriteFile(path + ".1", "another file of the user");

    // Without the second argument the old text is replaced and no ".1" is written, even where a
    // file of that name exists.
    ASSERT_TRUE(LogFile::Open(path));
    LogFile::Line("named run");
    LogFile::Close();

    EXPECT_EQ(WithoutStamps(ReadAll(path)), "named run\r\n");
    EXPECT_EQ(ReadAll(path + ".1"), "another file of the user");
    DeleteFileA(path.c_str());
    DeleteFileA((path + ".1").c_str());
}

TEST(LogFile, OpenFailsForAFolderThatDoesNotExist)
{
    EXPECT_FALSE(LogFile::Open(TempPath("no such folder\\x.log")));
    EXPECT_TRUE(LogFile::Path().empty());
    LogFile::Line("goes nowhere");
}

} // namespace
