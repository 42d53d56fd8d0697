/*
 * Checks how Lookup picks a value when the type and id tags of a source offer several places for
 * it. A TaggedConfig points at the parsed IniFile and adds the two tags, so the file has to
 * outlive it; each test declares the file first. The early tests use small made-up files, while
 * the last one reads the shipped configuration and fails when a value there changes.
 */
#include "install/tagged_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

IniFile Parse(const std::string& text)
{
    IniFile file;
    ParseIni(file, text.data(), text.size(), "");
    return file;
}

// Each row names the candidates present in the file; Lookup must return the first of them in the
// order id section, type section with id key, type section, id key, type key, plain key.
TEST(Lookup, TriesTheTaggedCandidatesInOrder)
{
    const char* candidates[][2] = {
        {"RES.1001", "type"}, {"RES.web", "type.1001"}, {"RES.web", "type"},
        {"RES", "type.1001"}, {"RES", "type.web"},      {"RES", "type"},
    };
    // Each round leaves out one more of the leading candidates. With first = 2 the file holds the
    // third to the sixth, valued "3" to "6", and "3" must win.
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
    // An empty tag takes its candidates out of the search: type "web" alone finds [RES.web], id
    // "1001" alone finds type.1001. Tags that match nothing, "other" and "2", end at the plain key
    // just as empty ones do.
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
    // "layer=" is a key that exists with an empty value, whereas [RES.res] is a section without
    // the key. Only the second lets the search go on.
    IniFile file = Parse("[App]\nlayer=\n[RES.res]\n[RES]\ntype=res\n");
    TaggedConfig config{&file, "res", ""};
    EXPECT_EQ(Lookup(config, "App", "layer", "MainLayer"), "");
    EXPECT_EQ(Lookup(config, "RES", "type", ""), "res"); // the empty [RES.res] falls through
    EXPECT_EQ(Lookup(config, "RES", "missing", "fallback"), "fallback");
}

TEST(Lookup, ShippedConfigurationSelectsItsSkinBlocksByTag)
{
    // Binary mode hands the parser the file's bytes unchanged, line ends included.
    std::ifstream in(SHIPPED_CONFIG_PATH, std::ios::binary);
    ASSERT_TRUE(in) << SHIPPED_CONFIG_PATH;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    IniFile file = Parse(text);

    TaggedConfig plain{&file, "", ""};
    EXPECT_EQ(Lookup(plain, "App", "caption", ""), "VeloraPlay");
    EXPECT_EQ(Lookup(plain, "App", "size", ""), "646, 442");
    EXPECT_EQ(Lookup(plain, "App", "default_install_dir", ""), "C:\\VeloraPlay");
    // The placeholders must still be there: Lookup returns the text as stored and fills nothing
    // in.
    EXPECT_NE(Lookup(plain, "App", "url_config", "")
                  .find("timestamp={{TIMESTAMP}}&platform=windows&version={{VERSION}}"),
              std::string::npos);
    EXPECT_EQ(Lookup(plain, "RES", "type", ""), "res");
    EXPECT_EQ(Lookup(plain, "RES", "name", ""), "img.wcg");

    // Same file and same keys as above; only the type tag differs, so the tag alone changes the
    // answers from "res" and "img.wcg" to "file" and "ui".
    TaggedConfig file_channel{&file, "file", ""};
    EXPECT_EQ(Lookup(file_channel, "RES", "type", ""), "file");
    EXPECT_EQ(Lookup(file_channel, "RES", "name", ""), "ui");

    TaggedConfig raw{&file, "raw", ""};
    EXPECT_EQ(Lookup(raw, "RES", "script", ""), "..\\img\\ui.json");
    EXPECT_EQ(Lookup(raw, "RES", "type", ""), "res"); // a key the block lacks comes from [RES]
    EXPECT_EQ(Lookup(raw, "RES", "mask_color", ""), "255, 0, 255");
}

} // namespace
