/*
 * Checks where FolderOf cuts a path, with GBK names whose second byte equals a backslash.
 */
#include "base/text/ansi_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FolderOf, CutsAtTheLastSeparatorThatIsNoTrailByte)
{
    struct Case {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Games\\Velora\\setup.exe", "C:\\Games\\Velora"},
        {"D:/Games/lobby/setup.exe", "D:/Games/lobby"},
        {"bin\\lobby.exe", "bin"},
        {"C:\\Games\\Velora\\", "C:\\Games\\Velora"},
        {"setup.exe", ""},
        {"", ""},
        {"C:\\setup.exe", "C:\\"},
        {"\\setup.exe", "\\"},
        {"\\\\server\\share\\setup.exe", "\\\\server\\share"},
        // GBK: 0x9C 0x5C is one character whose second byte looks like "\".
        {"C:\\Games\\\x9c\\.exe", "C:\\Games"},
        {"C:\\Games\\\x9c\\", "C:\\Games"},
        {"C:\\\x9c\\\\setup.exe", "C:\\\x9c\\"},
        {"\x9c\\.exe", ""},
    };
    // A root keeps its separator, since "C:" alone would mean the drive's current folder. In
    // "C:\\\x9c\\\\setup.exe" the cut falls at the last backslash, and the one left at the end
    // belongs to the character.
    for (const Case& c : cases)
        EXPECT_EQ(FolderOf(c.path), c.folder) << "path: [" << c.path << "]";
}

} // namespace
