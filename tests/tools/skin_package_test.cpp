// The package that the build makes from skin_fixture with skintool, read as the installer reads
// it: by names in GBK (this file's literals are compiled to GBK), whatever their case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render_engine/raster/file_package_source.h"
#include "render_engine/raster/package_table.h"
#include "render_engine/raster/w_file.h"

using namespace RenderEngine;

namespace {

class SkinPackage : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(OpenPackage("fixture_skin.wcg"), kOk); }
    void TearDown() override { ClosePackage("fixture_skin.wcg"); }

    std::string Entry(const char* name)
    {
        WFile file;
        if (file.Load((std::string("fixture_skin/") + name).c_str()) != kOk)
            return "<not found>";
        return std::string(reinterpret_cast<const char*>(file.Data()), file.Size());
    }
};

TEST_F(SkinPackage, EntriesAreFoundByTheirGbkNamesInAnyCase)
{
    EXPECT_EQ(Entry("ui.json"), "{\"Layer\": \"main\"}\n");
    EXPECT_EQ(Entry("img/button_ok.bmp"), "button");
    EXPECT_EQ(Entry("IMG\\BUTTON_OK.BMP"), "button");
    EXPECT_EQ(Entry("图片/背景.txt"), "background");
    EXPECT_EQ(Entry("说明.txt"), "readme");
    EXPECT_EQ(Entry("背景.txt"), "<not found>");
}

TEST_F(SkinPackage, HoldsEveryFileWithTheIndexSortedAtTheEnd)
{
    FILE* file = std::fopen("fixture_skin.wcg", "rb");
    ASSERT_NE(file, nullptr);
    uint32_t count = 0;
    FilePackageSource source(file);
    PackageIndexEntry* index = ReadPackageIndex(source, count);
    const uint64_t size = source.Size();
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(count, 4u);
    uint32_t dataEnd = kPackageHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0) {
            EXPECT_LT(index[i - 1].id, index[i].id);
        }
        EXPECT_EQ(index[i].reserved, 0u);
        dataEnd += index[i].size;
    }
    EXPECT_EQ(uint64_t(dataEnd) + count * kIndexEntrySize, size);
    std::free(index);
}

} // namespace
