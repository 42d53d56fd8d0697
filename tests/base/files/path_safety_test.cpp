#include "base/files/path_safety.h"
#include "base/text/ansi_text.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(IsSafeRelativeName, RefusesNamesThatLeaveTheirFolder)
{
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
        // GBK: the trail byte of this character is a backslash, so the name is one component,
        // but one that ends in a dot.
        {"\x95\\..", false},
        {"\x95\\.7z", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSafeRelativeName(std::string(c.name)), c.safe) << c.name;
        std::string name(c.name);
        if (name.find('\x95') == std::string::npos) {
            EXPECT_EQ(IsSafeRelativeName(std::u16string(name.begin(), name.end())), c.safe)
                << c.name;
        }
    }
}

// Names Windows would open as a device, shorten, or read only up to a NUL: refused in every
// component, in both forms.
TEST(IsSafeRelativeName, RefusesDevicesTrailingDotsColonsAndControlBytes)
{
    const std::string refused[] = {"COM1",
                                   "aux.txt",
                                   "NUL",
                                   "nul.7z",
                                   "sub/CON",
                                   "Con.tar.gz",
                                   "prn",
                                   "COM0.7z",
                                   "LPT9",
                                   "lpt1.dat",
                                   "sub\\AUX\\core.7z",
                                   "NUL .txt",
                                   "core.7z.",
                                   "core.7z ",
                                   "sub./core.7z",
                                   "sub /core.7z",
                                   "core.7z:stream",
                                   "a:b",
                                   "..\0.7z"s,
                                   "core\0.7z"s,
                                   "core\t.7z",
                                   "core\x1f.7z",
                                   "core\x7f.7z",
                                   "CONIN$",
                                   "conout$.txt",
                                   "sub\\CONIN$",
                                   "COM?.txt",
                                   "a<b",
                                   "a>b",
                                   "a\"b",
                                   "a|b",
                                   "a*b",
                                   "a?b"};
    for (const std::string& name : refused) {
        EXPECT_FALSE(IsSafeRelativeName(name)) << name;
        EXPECT_FALSE(IsSafeRelativeName(std::u16string(name.begin(), name.end()))) << name;
    }
    const std::string kept[] = {"COM10",       "COM",        "LPT",       "CONFIG",
                                "CONSOLE.7z",  "AUXI.txt",   "NULL",      "com1x.7z",
                                "core.7z.bak", "my core.7z", "./core.7z", "sub/COMMON/core.7z",
                                "xcom1"};
    for (const std::string& name : kept) {
        EXPECT_TRUE(IsSafeRelativeName(name)) << name;
        EXPECT_TRUE(IsSafeRelativeName(std::u16string(name.begin(), name.end()))) << name;
    }
}

// Windows takes the superscript digits for port numbers: COM¹ is COM1. Only the wide forms (archive
// entries, manifest lines) can hold them; a conversion to GBK leaves "?" or "1" for them, and both
// are refused above.
TEST(IsSafeRelativeName, RefusesPortsNumberedWithSuperscriptDigits)
{
    for (const std::u16string name : {u"COM¹.txt", u"com²", u"LPT³", u"lpt¹.dat", u"sub/COM³/a"})
        EXPECT_FALSE(IsSafeRelativeName(name));
    for (const std::u16string name : {u"COM⁴.txt", u"COM¹¹", u"XCOM¹", u"COM.¹"})
        EXPECT_TRUE(IsSafeRelativeName(name));
}

// A GBK trail byte lies in 0x40..0xFE: one that reads as "\", "|" or a letter is part of its
// character, and a NUL or another control byte after a lead byte is still a control byte.
TEST(IsSafeRelativeName, ReadsGbkTrailBytesAsPartOfTheirCharacter)
{
    EXPECT_TRUE(IsSafeRelativeName("\x95\\COM1"));          // one component, not "COM1"
    EXPECT_TRUE(IsSafeRelativeName("\xb2\xe2\xca\xd4.7z")); // 测试.7z
    EXPECT_TRUE(IsSafeRelativeName("\x81\x7e.7z"));
    EXPECT_FALSE(IsSafeRelativeName("\x95\\/COM1"));
    EXPECT_TRUE(IsSafeRelativeName("\x95|.7z")); // a trail byte, not a "|"
    EXPECT_FALSE(IsSafeRelativeName(std::string("\x81\0.7z", 4)));
    EXPECT_FALSE(IsSafeRelativeName("\x81\x1f.7z"));
    EXPECT_FALSE(IsSafeRelativeName("\x81:.7z"));
    // A lead byte before a byte below 0x40 is no pair: the separator and the dots count.
    EXPECT_FALSE(IsSafeRelativeName("\x81/.."));
    EXPECT_FALSE(IsSafeRelativeName("\x81."));
    EXPECT_FALSE(IsSafeRelativeName(u"数据/COM1.dat"));
    EXPECT_FALSE(IsSafeRelativeName(u"数据."));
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
    EXPECT_FALSE(IsPlainFileName("NUL"));
    EXPECT_FALSE(IsPlainFileName("com1.lnk"));
    EXPECT_FALSE(IsPlainFileName("Lobby."));
    EXPECT_FALSE(IsPlainFileName("Lo:bby"));
}

TEST(LeavesFolder, CountsParentComponentsAgainstTheDepth)
{
    EXPECT_FALSE(LeavesFolder("lobby.exe"));
    EXPECT_FALSE(LeavesFolder("bin\\..\\lobby.exe"));
    EXPECT_FALSE(LeavesFolder(".\\bin\\.\\lobby.exe"));
    EXPECT_TRUE(LeavesFolder("..\\lobby.exe"));
    EXPECT_TRUE(LeavesFolder("bin/../../lobby.exe"));
    EXPECT_TRUE(LeavesFolder("bin\\...\\...\\lobby.exe"));
    EXPECT_FALSE(LeavesFolder("\x95\\..\\lobby.exe"));
    EXPECT_TRUE(LeavesFolder("\x81/../../lobby.exe"));
}

TEST(StaysInsideFolder, RefusesAbsolutePathsAndClimbingOut)
{
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"lobby.exe", true},
        {"bin\\lobby.exe", true},
        {"bin\\..\\lobby.exe", true},
        {"\x95\\..\\lobby.exe", true},
        {"", true},
        {"C:\\Windows\\System32\\cmd.exe", false},
        {"c:cmd.exe", false},
        {"\\Windows\\cmd.exe", false},
        {"/Windows/cmd.exe", false},
        {"\\\\server\\share\\cmd.exe", false},
        {"..\\cmd.exe", false},
        {"bin/../../cmd.exe", false},
        {"\x81/../../cmd.exe", false},
        {"lobby.exe:stream", false},
        {"bin\\lobby\x01.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaysInsideFolder(c.path), c.inside) << c.path;
    // A C API reads the path only up to the NUL: "..".
    EXPECT_FALSE(StaysInsideFolder("..\0a"s));
}

TEST(ProgramPathRefusal, TakesAbsolutePathsAsWrittenButNeverADeviceOrAControlCharacter)
{
    struct Case {
        std::string path;
        const char* refusal; // null: used
    } cases[] = {
#define PROGRAM_PATH(path, refusal) {std::string(path, sizeof(path) - 1), refusal},
#include "program_paths.inc"
#undef PROGRAM_PATH
        // The ANSI form: a lead byte and the backslash after it are one character.
        {"\x95\\..\\lobby.exe", nullptr},
    };
    for (const Case& c : cases) {
        const char* refusal = ProgramPathRefusal(c.path);
        EXPECT_STREQ(refusal, c.refusal) << c.path;
    }
}

// A lead byte pairs only with a GBK trail byte (0x40..0xFE without 0x7F); any other byte after it
// is a character of its own, as Windows reads it.
TEST(NextAnsiChar, PairsALeadByteOnlyWithATrailByte)
{
    struct Case {
        std::string text;
        size_t next;
    } cases[] = {
        {"\x94/", 1},    {"\x94\x7f", 1}, {"\x94\xff", 1}, {"\x94\0"s, 1},
        {"\x94:", 1},    {"\x94", 1},     {"\x94@", 2},    {"\x94\\", 2},
        {"\x94\xfe", 2}, {"\x94|", 2},    {"\xb2\xe2", 2}, {"a", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextAnsiChar(c.text, 0), c.next) << c.text;
    // A "/" after a lead byte still separates: this target climbs out.
    EXPECT_TRUE(LeavesFolder("x\x94/..\\..\\..\\evil.exe"));
    EXPECT_FALSE(StaysInsideFolder("\x94\x7f/..\\..\\evil.exe"));
}

TEST(EqualNamesIgnoreCase, FoldsAsciiLettersButNotTwoByteCharacters)
{
    EXPECT_TRUE(EqualNamesIgnoreCase("LOBBY.EXE", "lobby.exe"));
    EXPECT_TRUE(EqualNamesIgnoreCase("游戏Lobby.exe", "游戏LOBBY.EXE"));
    EXPECT_FALSE(EqualNamesIgnoreCase("lobby.exe", "lobby.ex"));
    EXPECT_FALSE(EqualNamesIgnoreCase("lobby.exe", "lobby.exf"));
    // In GBK "\x81\x41" and "\x81\x61" are two different characters whose trail bytes happen to
    // be "A" and "a".
    EXPECT_FALSE(EqualNamesIgnoreCase("\x81\x41.exe", "\x81\x61.exe"));
}

TEST(IsPathBelowFolder, NeedsTheFolderAndABackslash)
{
    EXPECT_TRUE(IsPathBelowFolder("C:\\VeloraPlay\\VeloraPlay.exe", "c:\\veloraplay"));
    EXPECT_TRUE(IsPathBelowFolder("D:\\游戏\\bin\\lobby.exe", "D:\\游戏"));
    EXPECT_FALSE(IsPathBelowFolder("C:\\VeloraPlay2\\VeloraPlay.exe", "C:\\VeloraPlay"));
    EXPECT_FALSE(IsPathBelowFolder("C:\\VeloraPlay\\", "C:\\VeloraPlay"));
    EXPECT_FALSE(IsPathBelowFolder("C:\\VeloraPlay", "C:\\VeloraPlay"));
    EXPECT_FALSE(IsPathBelowFolder("C:\\Windows\\notepad.exe", "C:\\VeloraPlay"));
}

} // namespace
