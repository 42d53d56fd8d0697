#include "base/text/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

IniFile Parse(const std::string& text, const std::string& startSection = "")
{
    IniFile file;
    ParseIni(file, text.data(), text.size(), startSection);
    return file;
}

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
    EXPECT_EQ(GetValue(file, "aPp", "Caption"), "second");
}

TEST(ParseIni, KeysIterateInCaseFoldedNameOrder)
{
    // Byte order would put "A" before "_"; folded, "_" (0x5F) comes before "a" (0x61).
    IniFile file = Parse("[S]\nc=1\nb=2\nA=3\n_=4\n\xB0\xA1=5\n");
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
    EXPECT_FALSE(HasKey(file, "Empty", ""));
    EXPECT_EQ(GetValue(file, "S", "a"), "1");
    EXPECT_EQ(GetValue(file, "S", "b"), "2");
    EXPECT_EQ(GetValue(file, "Missing", "a"), "");
}

TEST(ParseIni, ReplacesEarlierContentAndEmptyTextLeavesNothing)
{
    IniFile file = Parse("[Old]\na=1\n");
    ParseIni(file, "[New]\n", 6, "");
    EXPECT_EQ(file.sections.count("Old"), 0u);
    ParseIni(file, "", 0, "");
    EXPECT_TRUE(file.sections.empty());
}

TEST(ParseIni, ReadsExactlyTheGivenLength)
{
    const char text[] = "[S]\na=1\nb=2";
    IniFile file;
    ParseIni(file, text, 7, ""); // stops right after "a=1"
    EXPECT_EQ(GetValue(file, "S", "a"), "1");
    EXPECT_FALSE(HasKey(file, "S", "b"));
}

// Each row names the candidates present in the file; Lookup must return the first of them in the
// order id section, type section with id key, type section, id key, type key, plain key.
TEST(Lookup, TriesTheTaggedCandidatesInOrder)
{
    const char* candidates[][2] = {
        {"RES.1001", "type"}, {"RES.web", "type.1001"}, {"RES.web", "type"},
        {"RES", "type.1001"}, {"RES", "type.web"},      {"RES", "type"},
    };
    for (int first = 0; first < 6; ++first) {
        IniFile file;
        for (int i = first; i < 6; ++i)
            file.sections[candidates[i][0]][candidates[i][1]] = std::to_string(i + 1);
        TaggedConfig config{&file, "web", "1001"};
        EXPECT_EQ(Lookup(config, "RES", "type", "default"), std::to_string(first + 1));
    }
}

TEST(Lookup, SkipsCandidatesOfMissingTags)
{
    IniFile file = Parse("[RES.web]\ntype=type section\n[RES]\ntype.1001=id key\ntype=plain\n");
    struct Case {
        const char* sourceType;
        const char* sourceId;
        const char* value;
    } cases[] = {
        {"web", "", "type section"},
        {"", "1001", "id key"},
        {"", "", "plain"},
        {"other", "2", "plain"},
    };
    for (const Case& c : cases) {
        TaggedConfig config{&file, c.sourceType, c.sourceId};
        EXPECT_EQ(Lookup(config, "RES", "type", "default"), c.value)
            << c.sourceType << "/" << c.sourceId;
    }
}

TEST(Lookup, ExistingEmptyValueWinsOverTheDefault)
{
    IniFile file = Parse("[App]\nlayer=\n[RES.res]\n[RES]\ntype=res\n");
    TaggedConfig config{&file, "res", ""};
    EXPECT_EQ(Lookup(config, "App", "layer", "MainLayer"), "");
    EXPECT_EQ(Lookup(config, "RES", "type", ""), "res"); // the empty [RES.res] falls through
    EXPECT_EQ(Lookup(config, "RES", "missing", "fallback"), "fallback");
}

TEST(Lookup, ShippedConfigurationSelectsItsSkinBlocksByTag)
{
    std::ifstream in(SHIPPED_CONFIG_PATH, std::ios::binary);
    ASSERT_TRUE(in) << SHIPPED_CONFIG_PATH;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IniFile file = Parse(text);

    TaggedConfig plain{&file, "", ""};
    EXPECT_EQ(Lookup(plain, "App", "caption", ""), "VeloraPlay");
    EXPECT_EQ(Lookup(plain, "App", "size", ""), "646, 442");
    EXPECT_EQ(Lookup(plain, "App", "default_install_dir", ""), "C:\\VeloraPlay");
    EXPECT_NE(Lookup(plain, "App", "url_config", "")
                  .find("timestamp={{TIMESTAMP}}&platform=windows&version={{VERSION}}"),
              std::string::npos);
    EXPECT_EQ(Lookup(plain, "RES", "type", ""), "res");
    EXPECT_EQ(Lookup(plain, "RES", "name", ""), "img.wcg");

    TaggedConfig file_channel{&file, "file", ""};
    EXPECT_EQ(Lookup(file_channel, "RES", "type", ""), "file");
    EXPECT_EQ(Lookup(file_channel, "RES", "name", ""), "ui");

    TaggedConfig raw{&file, "raw", ""};
    EXPECT_EQ(Lookup(raw, "RES", "script", ""), "..\\img\\ui.json");
    EXPECT_EQ(Lookup(raw, "RES", "type", ""), "res"); // a key the block lacks comes from [RES]
    EXPECT_EQ(Lookup(raw, "RES", "mask_color", ""), "255, 0, 255");
}

} // namespace
