/*
 * Checks how TagsFromFileName reads a source type and a source id out of a dotted file name.
 */
#include <gtest/gtest.h>

#include "app/file_name_tags.h"

namespace {

struct TagCase {
    const char* fileName;
    const char* sourceType;
    const char* sourceId;
};

TEST(FileNameTags, TakeTheTwoPartsBeforeTheExtension)
{
    // Empty parts do not count and blanks are trimmed: "setup..web.exe" reads as setup, web, exe,
    // which leaves web as the type and no id.
    const TagCase cases[] = {
        {"setup.exe", "", ""},
        {"setup.res.exe", "res", ""},
        {"setup.web.1001.exe", "web", "1001"},
        {"my.setup.web.1001.exe", "web", "1001"},
        {"setup..web.exe", "web", ""},
        {"setup", "", ""},
        {"", "", ""},
        {"setup. web .\t1001\t.exe", "web", "1001"},
        {"setup.web.1001.exe.", "web", "1001"},
    };
    for (const TagCase& c : cases) {
        FileNameTags tags = TagsFromFileName(c.fileName);
        EXPECT_EQ(tags.sourceType, c.sourceType) << c.fileName;
        EXPECT_EQ(tags.sourceId, c.sourceId) << c.fileName;
    }
}

} // namespace
