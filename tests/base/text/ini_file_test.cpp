/*
 * Parses short INI texts and checks the sections and keys that come out, both through the file's
 * maps and through HasKey and GetValue. Names are compared without regard to case throughout.
 * GetValue gives "" for what is absent, so only HasKey can tell a missing key from an empty value.
 */
#include "base/text/ini_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

IniFile Parse(const std::string& text, const std::string& startSection = "")
{
    IniFile file;
    ParseIni(file, text.data(), text.size(), startSection);
    return file;
}

// Gives the keys in the map's own order, which the order test relies on. A section that is not
// there makes at() throw and the test fail.
std::vector<std::string> KeysOf(const IniFile& file, const std::string& section)
{
    std::vector<std::string> keys;
    for (const auto& entry : file.sections.at(section))
        keys.push_back(entry.first);
    return keys;
}

TEST(ParseIni, LinesGiveKeysValuesOrNothing)
{
    struct Case {
        const char* line;
        bool givesKey;
        const char* key;
        const char* value;
    } cases[] = {
        {"[RES", false, "", ""},
        {"key]", true, "key]", ""},
        {"  name  =  a = b   ", true, "name", "a = b"},
        {"a = b ; note", true, "a", "b ; note"},
        {"; anything", false, "", ""},
        {"=empty key", true, "", "empty key"},
        {"bare", true, "bare", ""},
    };
    for (const Case& c : cases) {
        // The first "=" splits the line and the blanks around both halves go: "  name  =  a = b
        // " gives "name" and "a = b". A ";" starts a comment only at the front of a line, and a
        // line without "=" is a key with an empty value.
        IniFile file = Parse(std::string("[S]\n") + c.line + "\n");
        const IniSection& section = file.sections.at("S");
        SCOPED_TRACE(c.line);
        if (!c.givesKey) {
            EXPECT_TRUE(section.empty());
            continue;
        }
        ASSERT_EQ(section.size(), 1u);
        EXPECT_EQ(section.begin()->first, c.key);
        EXPECT_EQ(section.begin()->second, c.value);
    }
}

TEST(ParseIni, KeysBeforeTheFirstHeaderGoToTheStartSection)
{
    IniFile file = Parse("a=1\n[S]\nb=2", "Start");
    EXPECT_EQ(GetValue(file, "Start", "a"), "1");
    EXPECT_EQ(GetValue(file, "S", "b"), "2");
    EXPECT_FALSE(HasKey(file, "S", "a"));
}

TEST(ParseIni, NamesDifferingInCaseAreOneNameInItsFirstSpelling)
{
    IniFile file = Parse("[App]\ncaption=first\n[app]\nCAPTION=second\nsize=1\n");
    ASSERT_EQ(file.sections.size(), 1u);
    EXPECT_EQ(file.sections.begin()->first, "App");
    EXPECT_EQ(KeysOf(file, "APP"), (std::vector<std::string>{"caption", "size"}));
    // The spelling comes from the first line, the value from the last.
    EXPECT_EQ(GetValue(file, "aPp", "Caption"), "second");
}

TEST(ParseIni, KeysIterateInCaseFoldedNameOrder)
{
    // Byte order would put "A" before "_"; folded, "_" (0x5F) comes before "a" (0x61).
    IniFile file = Parse("[S]\nc=1\nb=2\nA=3\n_=4\n\xB0\xA1=5\n");
    // The GBK key comes last only if bytes compare as unsigned: as a signed char, 0xB0 would be
    // negative and sort before "_".
    EXPECT_EQ(KeysOf(file, "S"), (std::vector<std::string>{"_", "A", "b", "c", "\xB0\xA1"}));
}

TEST(ParseIni, CrLfLineEndsLeaveNoCarriageReturns)
{
    IniFile file = Parse("[S]\r\nkey = value\r\nlast=x");
    EXPECT_EQ(GetValue(file, "S", "key"), "value");
    EXPECT_EQ(GetValue(file, "S", "last"), "x");
}

TEST(ParseIni, HeaderAloneCreatesAnEmptySectionAndRepeatedHeaderContinues)
{
    IniFile file = Parse("[Empty]\n[S]\na=1\n[Other]\nx=0\n[S]\nb=2\n");
    ASSERT_EQ(file.sections.count("Empty"), 1u);
    EXPECT_TRUE(file.sections.at("Empty").empty());
    // An empty name can be a real key, as "=empty key" shows above, so an empty section must not
    // seem to hold one.
    EXPECT_FALSE(HasKey(file, "Empty", ""));
    EXPECT_EQ(GetValue(file, "S", "a"), "1");
    EXPECT_EQ(GetValue(file, "S", "b"), "2");
    EXPECT_EQ(GetValue(file, "Missing", "a"), "");
}

TEST(ParseIni, ReplacesEarlierContentAndEmptyTextLeavesNothing)
{
    IniFile file = Parse("[Old]\na=1\n");
    // 6 is the whole of "[New]\n". The same IniFile is passed again, so anything left from "[Old]"
    // would show.
    ParseIni(file, "[New]\n", 6, "");
    EXPECT_EQ(file.sections.count("Old"), 0u);
    ParseIni(file, "", 0, "");
    EXPECT_TRUE(file.sections.empty());
}

TEST(ParseIni, ReadsExactlyTheGivenLength)
{
    const char text[] = "[S]\na=1\nb=2";
    IniFile file;
    // "[S]\n" is 4 characters and "a=1" is 3. The text goes on after them, so reading up to the
    // NUL would also find "b".
    ParseIni(file, text, 7, ""); // stops right after "a=1"
    EXPECT_EQ(GetValue(file, "S", "a"), "1");
    EXPECT_FALSE(HasKey(file, "S", "b"));
}

} // namespace
