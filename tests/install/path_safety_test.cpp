/*
 * Four groups of checks on file names and paths: whether a relative name stays in its folder,
 * whether a name is a single component, whether a path climbs above its start, and whether two
 * names are equal apart from ASCII case. Bytes matter here: in GBK the second byte of a character
 * can equal a backslash or an ASCII letter, so a scan of single bytes would see a separator or a
 * letter that is not there. Each test stands alone and hands literals straight to the function.
 */
#include "ansi_text.h"
#include "path_safety.h"

#include <gtest/gtest.h>

namespace {

TEST(IsSafeRelativeName, RefusesNamesThatLeaveTheirFolder)
{
    // Windows drops trailing dots and blanks from a component, so "..." and ".. " may open
    // something other than what they spell and are refused. The dots in "a..b.7z" sit inside the
    // name and do no harm. "C:core.7z" has no root but is still relative to the current folder of
    // another drive.
    struct Case {
        const char* name;
        bool safe;
    } cases[] = {
        {"core.7z", true},
        {"sub/core.7z", true},
        {"sub\\core.7z", true},
        {"a..b.7z", true},
        {"./core.7z", true},
        {"", false},
        {"..", false},
        {"../core.7z", false},
        {"..\\core.7z", false},
        {"sub/../../core.7z", false},
        {"sub\\..", false},
        {"sub/.../core.7z", false},
        {"sub/.. /core.7z", false},
        {"/core.7z", false},
        {"\\core.7z", false},
        {"\\\\server\\share\\core.7z", false},
        {"\\\\?\\C:\\core.7z", false},
        {"\\\\.\\PhysicalDrive0", false},
        {"C:\\core.7z", false},
        {"C:core.7z", false},
        // GBK: the trail byte of this character is a backslash, so the name is one component.
        {"\x95\\..", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSafeRelativeName(std::string(c.name)), c.safe) << c.name;
        std::string name(c.name);
        // Widening byte by byte keeps the text only for ASCII names. The GBK row would turn into
        // two units, the second a real backslash, which is another name.
        if (name.find('\x95') == std::string::npos) {
            EXPECT_EQ(IsSafeRelativeName(std::u16string(name.begin(), name.end())), c.safe)
                << c.name;
        }
    }
}

TEST(IsSafeRelativeName, ReadsUtf16NamesByCharacter)
{
    EXPECT_TRUE(IsSafeRelativeName(u"数据/图片.bmp"));
    EXPECT_FALSE(IsSafeRelativeName(u"数据/../../图片.bmp"));
}

TEST(IsPlainFileName, AllowsOneComponentWithoutDots)
{
    EXPECT_TRUE(IsPlainFileName("Lobby"));
    EXPECT_TRUE(IsPlainFileName("游戏大厅"));
    EXPECT_TRUE(IsPlainFileName("\x95\\"));
    EXPECT_FALSE(IsPlainFileName("Start\\Lobby"));
    EXPECT_FALSE(IsPlainFileName("Start/Lobby"));
    EXPECT_FALSE(IsPlainFileName(".."));
    EXPECT_FALSE(IsPlainFileName("..Lobby"));
    EXPECT_FALSE(IsPlainFileName("C:Lobby"));
}

TEST(LeavesFolder, CountsParentComponentsAgainstTheDepth)
{
    EXPECT_FALSE(LeavesFolder("lobby.exe"));
    // "bin" raises the depth to 1 and ".." brings it back to 0, still the starting folder. Two
    // parent steps after "bin", as below, reach -1 and leave it.
    EXPECT_FALSE(LeavesFolder("bin\\..\\lobby.exe"));
    EXPECT_FALSE(LeavesFolder(".\\bin\\.\\lobby.exe"));
    EXPECT_TRUE(LeavesFolder("..\\lobby.exe"));
    EXPECT_TRUE(LeavesFolder("bin/../../lobby.exe"));
    // "..." has to count as a parent step as well: 1, 0, -1.
    EXPECT_TRUE(LeavesFolder("bin\\...\\...\\lobby.exe"));
    EXPECT_FALSE(LeavesFolder("\x95\\..\\lobby.exe"));
}

TEST(EqualNamesIgnoreCase, FoldsAsciiLettersButNotTwoByteCharacters)
{
    EXPECT_TRUE(EqualNamesIgnoreCase("LOBBY.EXE", "lobby.exe"));
    EXPECT_TRUE(EqualNamesIgnoreCase("游戏Lobby.exe", "游戏LOBBY.EXE"));
    // A prefix is no match, and the next pair differs only in its last letter, so length and final
    // character both count.
    EXPECT_FALSE(EqualNamesIgnoreCase("lobby.exe", "lobby.ex"));
    EXPECT_FALSE(EqualNamesIgnoreCase("lobby.exe", "lobby.exf"));
    // In GBK "\x81\x41" and "\x81\x61" are two different characters whose trail bytes happen to
    // be "A" and "a".
    EXPECT_FALSE(EqualNamesIgnoreCase("\x81\x41.exe", "\x81\x61.exe"));
}

} // namespace
