/*
 * Feeds lists of program entries and an install folder to ProgramLaunches and checks which
 * launches come back, in what order and with what fields. A relative entry is joined to the folder
 * and runs there; an absolute one is kept as written, with an empty working folder and a pause
 * afterwards. Entries that leave the folder, name a device, hold a control byte or are blank yield
 * no launch, so the result can be shorter than the list.
 */
#include "install/processes_launch.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramLaunches, StartsInsideTheFolderOrAsWrittenAndSkipsTheRest)
{
    struct Case {
        const char* entry;
        const char* program; // null: nothing starts
        const char* workingFolder;
        bool pauseAfter;
    } cases[] = {
        {"lobby.exe", "D:\\G\\lobby.exe", "D:\\G", false},
        {"bin\\..\\lobby.exe", "D:\\G\\bin\\..\\lobby.exe", "D:\\G", false},
        {"C:\\Windows\\notepad.exe", "C:\\Windows\\notepad.exe", "", true},
        {"..\\lobby.exe", nullptr, nullptr, false},
        {"bin\\lobby\x01.exe", nullptr, nullptr, false},
        {"C:\\Games\\nul.exe", nullptr, nullptr, false},
        {"\\\\.\\C:\\lobby.exe", nullptr, nullptr, false},
        {"CON", nullptr, nullptr, false},
        {"", nullptr, nullptr, false},
        {" \t", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        std::vector<ProgramLaunch> launches = ProgramLaunches({c.entry}, "D:\\G");
        if (!c.program) {
            EXPECT_TRUE(launches.empty()) << c.entry;
            // The checks below read launches[0] and compare with c.program, which is null in these
            // rows.
            continue;
        }
        ASSERT_EQ(launches.size(), 1u) << c.entry;
        EXPECT_EQ(launches[0].program, c.program);
        EXPECT_EQ(launches[0].workingFolder, c.workingFolder);
        EXPECT_EQ(launches[0].pauseAfter, c.pauseAfter) << c.entry;
    }
}

// A C API reads an entry only up to its NUL: "..\0a" would start the folder's parent.
TEST(ProgramLaunches, SkipsEntriesWithANul)
{
    // The length 4 covers two dots, the NUL and the "a"; without it the string would end at the
    // NUL.
    EXPECT_TRUE(ProgramLaunches({std::string("..\0a", 4)}, "D:\\G").empty());
    EXPECT_TRUE(ProgramLaunches({std::string("C:\\x.exe\0", 9)}, "D:\\G").empty());
}

TEST(ProgramLaunches, KeepsTheOrderOfTheList)
{
    std::vector<ProgramLaunch> launches =
        ProgramLaunches({"a.exe", "", "C:\\b.exe", "c.exe", ""}, "F");
    // The empty entries leave no gaps: c.exe, fourth in the list, ends up at index 2.
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_EQ(launches[0].program, "F\\a.exe");
    EXPECT_EQ(launches[1].program, "C:\\b.exe");
    EXPECT_EQ(launches[2].program, "F\\c.exe");
}

} // namespace
