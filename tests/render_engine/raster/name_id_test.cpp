#include "render_engine/raster/name_id.h"

#include <gtest/gtest.h>

using RenderEngine::NameId;

namespace {

TEST(NameId, GivesTheReferenceValues)
{
    struct Case {
        const char* name;
        uint32_t id;
    } cases[] = {
        {"ui.json", 0xA0C9DED2}, {"bg.bmp", 0xDA143E90}, {"", 0x514FF88F},
        {"a", 0x9BEF998D},       {"abcd", 0xBFDBDC66},   {"abcde", 0x94BDF716},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameId(c.name), c.id) << '"' << c.name << '"';
}

TEST(NameId, IgnoresAsciiCaseAndTheFolderSeparator)
{
    EXPECT_EQ(NameId("UI.JSON"), NameId("ui.json"));
    EXPECT_EQ(NameId("a/b.bmp"), NameId("a\\b.bmp"));
    EXPECT_EQ(NameId("Img/Button/OK.BMP"), NameId("img\\button\\ok.bmp"));
}

TEST(NameId, KeepsOtherBytesAsTheyAre)
{
    // GBK bytes are not letters: 0xC1 0xAA must not be folded like 'A'-'Z'.
    EXPECT_NE(NameId("\xC1\xAA.bmp"), NameId("\xE1\xAA.bmp"));
    // A length that is a multiple of four adds no padded word: four NULs are a word of their own.
    EXPECT_NE(NameId(std::string("abcd\0\0\0\0", 8)), NameId("abcd"));
}

} // namespace
