/*
 * Writes small packages and loose files under relative paths, opens the packages and reads entries
 * through ResourceLoader. The loader is not handed a package: it finds one among those open at the
 * time, so Open must come before Load, and a closed package makes the load fail. The last tests
 * watch that shared table through OpenPackageCount.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "render_engine/core/resource_loader.h"
#include "render_engine/core/resource_package.h"
#include "render_engine/raster/package_table.h"
#include "tests/render_engine/raster/raster_test_files.h"

using namespace RenderEngine;
using RasterTest::WriteFile;
using RasterTest::WritePackage;

namespace {

// Call it only after a successful Load: GetData is null after a failed one, and the check reads
// one byte past the size, where a NUL must stand.
std::string Loaded(ResourceLoader& loader)
{
    EXPECT_EQ(loader.GetData()[loader.GetSize()], '\0');
    return std::string(loader.GetData(), loader.GetSize());
}

TEST(ResourceLoader, TheLastBackslashOfANameWithoutSlashSeparatesTheEntry)
{
    WritePackage("loader_a.tmp.wcg", {{"ui.json", "{}"}, {"img\\b.bmp", "BM"}});
    ResourcePackage package;
    ASSERT_TRUE(package.Open("loader_a.tmp.wcg"));
    ResourceLoader loader;
    // Splits into the package loader_a.tmp, named without its .wcg, and the entry ui.json.
    ASSERT_TRUE(loader.Load("loader_a.tmp\\ui.json", 0));
    EXPECT_EQ(Loaded(loader), "{}");
    // With a "/" the name keeps its backslashes: only the first "/" splits.
    ASSERT_TRUE(loader.Load("loader_a.tmp/img\\b.bmp", 0));
    EXPECT_EQ(Loaded(loader), "BM");
    // Without any separator it can only be a loose file.
    EXPECT_FALSE(loader.Load("ui.json", 0));
    // A failed load also drops the bytes of the load before it.
    EXPECT_EQ(loader.GetData(), nullptr);
    EXPECT_EQ(loader.GetSize(), 0u);
    EXPECT_FALSE(loader.Load(nullptr, 0));
}

TEST(ResourceLoader, ANameWithASlashKeepsTheBackslashesOfItsPackagePath)
{
    // The package lies in a folder and is named with a backslash before its first "/"; turning
    // that backslash into a "/" would look for a package "loader_dir" instead.
    std::filesystem::create_directories("loader_dir");
    WritePackage("loader_dir\\pk.wcg", {{"ui.json", "in pk"}});
    ResourcePackage package;
    ASSERT_TRUE(package.Open("loader_dir\\pk.wcg"));
    ResourceLoader loader;
    ASSERT_TRUE(loader.Load("loader_dir\\pk/ui.json", 0));
    EXPECT_EQ(Loaded(loader), "in pk");
}

TEST(ResourceLoader, ALaterLoadReplacesTheEarlierBytes)
{
    // The first load is the longer one, 300 bytes against 5, so leftovers would show in the size
    // or the text.
    WritePackage("loader_r.tmp.wcg", {{"big.txt", std::string(300, 'p')}});
    WriteFile("loader_loose.txt", "loose");
    ResourcePackage package;
    ASSERT_TRUE(package.Open("loader_r.tmp.wcg"));
    ResourceLoader loader;
    ASSERT_TRUE(loader.Load("loader_r.tmp/big.txt", 0));
    EXPECT_EQ(loader.GetSize(), 300u);
    ASSERT_TRUE(loader.Load("loader_loose.txt", 0));
    EXPECT_EQ(Loaded(loader), "loose");
    EXPECT_TRUE(loader.Close());
    EXPECT_EQ(loader.GetData(), nullptr);
}

TEST(ResourcePackage, TwoObjectsOnOnePathShareOneSlot)
{
    WritePackage("shared_pk.wcg", {{"a", "A"}});
    // On the heap, so that the first object can be destroyed before the last count.
    std::unique_ptr<ResourcePackage> first(new ResourcePackage), second(new ResourcePackage);
    ASSERT_TRUE(first->Open("shared_pk.wcg"));
    // Paths are matched without regard to case.
    ASSERT_TRUE(second->Open("SHARED_PK.WCG"));
    EXPECT_EQ(OpenPackageCount(), 1);
    EXPECT_TRUE(second->Close());
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(OpenPackageCount(), 0); // closed for both
    ResourceLoader loader;
    EXPECT_FALSE(loader.Load("shared_pk/a", 0));
    EXPECT_TRUE(first->IsOpen()); // the first object does not know
    // Destroys an object whose slot is already closed; the count must stay 0.
    first.reset();
    EXPECT_EQ(OpenPackageCount(), 0);
}

TEST(ResourcePackage, DestructionClosesAndFailuresLeaveItClosed)
{
    WritePackage("scoped_pk.wcg", {{"a", "A"}});
    WriteFile("not_a_package.wcg", "PK\3\4 this is a zip");
    {
        ResourcePackage package;
        ASSERT_TRUE(package.Open("scoped_pk.wcg"));
        // Returns false even on an open package and leaves it open.
        EXPECT_FALSE(package.NotSupported(1, 2));
        EXPECT_EQ(OpenPackageCount(), 1);
    }
    EXPECT_EQ(OpenPackageCount(), 0);
    ResourcePackage package;
    EXPECT_FALSE(package.Open("not_a_package.wcg"));
    EXPECT_FALSE(package.Open("missing_pk.wcg"));
    EXPECT_FALSE(package.IsOpen());
}

} // namespace
