/*
 * Checks that files load by name from packages, from the disk and from packages held in memory,
 * and that damaged packages are refused. Opening a package puts it in a table of limited size
 * shared by the whole process; a load tries a plain file first and then looks the entry up in the
 * open packages. Because that table outlives a single test, the fixture remembers what it opened,
 * closes it afterwards and checks that the table is empty. Packages are written into the working
 * directory under names that differ between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render_engine/raster/memory_package_source.h"
#include "render_engine/raster/name_id.h"
#include "render_engine/raster/package_table.h"
#include "render_engine/raster/w_file.h"
#include "tests/render_engine/raster/raster_test_files.h"

using namespace RenderEngine;
using RasterTest::ReadFile;
using RasterTest::WriteFile;
using RasterTest::WritePackage;

namespace {

// Loads a file and returns its bytes as a string. A failure gives a marker text, so it cannot be
// mistaken for an empty entry, which loads successfully as an empty string.
std::string Load(const std::string& name, Result* result = nullptr)
{
    WFile file;
    Result r = file.Load(name.c_str());
    if (result)
        *result = r;
    if (r != kOk)
        return "<failed>";
    // The terminator lies one past the reported size and is not counted in it, so text can be
    // parsed in place.
    EXPECT_EQ(file.Data()[file.Size()], 0) << "data must be NUL-terminated";
    return std::string(reinterpret_cast<const char*>(file.Data()), file.Size());
}

class PackageFile : public ::testing::Test {
protected:
    // Some tests close a package themselves, so a path here may no longer be open; closing it
    // again has to do nothing. A package left in the table would take a slot from later tests,
    // hence the count.
    void TearDown() override
    {
        for (const std::string& path : opened_)
            ClosePackage(path.c_str());
        EXPECT_EQ(OpenPackageCount(), 0);
    }
    // Writes a package and opens it as base + ".wcg" (or another volume suffix).
    void OpenNew(const std::string& base, const std::string& suffix,
                 const std::vector<PackageItem>& items)
    {
        std::string path = base + suffix;
        WritePackage(path, items);
        // A fatal assertion only leaves this helper, not the test that called it, and a package
        // that failed to open is not remembered for closing.
        ASSERT_EQ(OpenPackage(path.c_str()), kOk) << path;
        opened_.push_back(path);
    }
    std::vector<std::string> opened_;
};

TEST_F(PackageFile, EntriesAreFoundByNameWhateverTheirCase)
{
    OpenNew("skin_a.tmp", ".wcg",
            {{"ui.json", "{\"Layer\":1}"}, {"img/Bg.bmp", "BMxx"}, {"empty", ""}});
    // The part before the slash is the package path without its volume suffix; the rest names the
    // entry.
    EXPECT_EQ(Load("skin_a.tmp/ui.json"), "{\"Layer\":1}");
    EXPECT_EQ(Load("SKIN_A.TMP/UI.JSON"), "{\"Layer\":1}");
    EXPECT_EQ(Load("skin_a.tmp/img\\bg.bmp"), "BMxx");
    EXPECT_EQ(Load("skin_a.tmp/empty"), "");
    Result result;
    Load("skin_a.tmp/mask.bmp", &result);
    EXPECT_EQ(result, kNotFound);
    Load("skin_a.tmp", &result); // no "/": no entry to look up
    EXPECT_EQ(result, kNotFound);
    Load("other.tmp/ui.json", &result);
    EXPECT_EQ(result, kNotFound);
}

TEST_F(PackageFile, FurtherVolumesAreSearchedInOrder)
{
    OpenNew("skin_v.tmp", ".wcg", {{"a.txt", "volume 0"}});
    OpenNew("skin_v.tmp", ".wc1", {{"a.txt", "volume 1"}, {"b.txt", "only in 1"}});
    OpenNew("skin_v.tmp", ".wc2", {{"c.txt", "only in 2"}});
    // Both volumes hold this name, and the one with the earlier suffix wins.
    EXPECT_EQ(Load("skin_v.tmp/a.txt"), "volume 0");
    EXPECT_EQ(Load("skin_v.tmp/b.txt"), "only in 1");
    EXPECT_EQ(Load("skin_v.tmp/c.txt"), "only in 2");
}

TEST_F(PackageFile, APlainFileWinsOverAPackageEntry)
{
    OpenNew("skin_p", ".wcg", {{"shared.txt", "from the package"}});
    // The folder has the same name as the package, so one path can mean either the file on disk or
    // the entry.
    std::filesystem::create_directories("skin_p");
    WriteFile("skin_p/shared.txt", "from the disk");
    EXPECT_EQ(Load("skin_p/shared.txt"), "from the disk");
    std::remove("skin_p/shared.txt");
    // The choice is made at each load: once the file is gone the entry shows through again, though
    // the folder still exists.
    EXPECT_EQ(Load("skin_p/shared.txt"), "from the package");
}

TEST_F(PackageFile, ReloadingReplacesTheEarlierBytes)
{
    OpenNew("skin_r.tmp", ".wcg", {{"long.txt", std::string(1000, 'x')}});
    WriteFile("loose.txt", "short");
    WFile file;
    ASSERT_EQ(file.Load("skin_r.tmp/long.txt"), kOk);
    EXPECT_EQ(file.Size(), 1000u);
    // The first entry's bytes directly follow the package header, so its offset equals the header
    // size; a plain file reports offset 0.
    EXPECT_EQ(file.Offset(), kPackageHeaderSize);
    ASSERT_EQ(file.Load("loose.txt"), kOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), "short");
    EXPECT_EQ(file.Offset(), 0u);
    // A failed load also drops the bytes of the load before it, so stale data cannot be taken for
    // the missing file.
    EXPECT_EQ(file.Load("missing.txt"), kNotFound);
    EXPECT_EQ(file.Data(), nullptr);
    EXPECT_EQ(file.Size(), 0u);
}

TEST_F(PackageFile, OpeningTheSamePathTwiceUsesOneSlot)
{
    OpenNew("twice.tmp", ".wcg", {{"x", "1"}});
    // Paths are compared without regard to case, so this finds the slot already in use.
    EXPECT_EQ(OpenPackage("TWICE.TMP.WCG"), kOk);
    EXPECT_EQ(OpenPackageCount(), 1);
    // Opens are not counted: one close frees the slot although the path was opened twice.
    ClosePackage("twice.tmp.wcg");
    EXPECT_EQ(OpenPackageCount(), 0);
}

TEST_F(PackageFile, The65thPackageFindsNoSlot)
{
    for (int i = 0; i < kPackageSlots; ++i)
        OpenNew("many" + std::to_string(i), ".wcg", {{"n", std::to_string(i)}});
    WritePackage("many64.wcg", {{"n", "64"}});
    // A full table gives the same result as a file that cannot be opened.
    EXPECT_EQ(OpenPackage("many64.wcg"), kPackageOpen);
    EXPECT_EQ(Load("many63/n"), "63");

    // A slot freed in the middle is taken again, and packages after the hole stay reachable.
    ClosePackage("many5.wcg");
    // This package is still open in the last slot. The search has to look past the hole for it
    // before taking a free slot, or it would be listed twice; the unchanged count below shows that
    // it is not.
    EXPECT_EQ(OpenPackage("many63.wcg"), kOk);
    EXPECT_EQ(OpenPackageCount(), kPackageSlots - 1);
    ASSERT_EQ(OpenPackage("many64.wcg"), kOk);
    opened_.push_back("many64.wcg");
    EXPECT_EQ(Load("many64/n"), "64");
    ClosePackage("many63.wcg");
    Result result;
    Load("many63/n", &result);
    // Had the reopening put a second copy into the freed slot, the entry would still be found
    // here.
    EXPECT_EQ(result, kNotFound);
}

TEST_F(PackageFile, FilesThatAreNotPackagesAreRefused)
{
    EXPECT_EQ(OpenPackage("no_such_file.wcg"), kPackageOpen);
    // The length is given explicitly because the text contains NUL bytes. Only the magic is wrong
    // in this header.
    WriteFile("bad_magic.wcg", std::string("PFDX\0\0\0\0\x0C\0\0\0", 12));
    EXPECT_EQ(OpenPackage("bad_magic.wcg"), kPackageHead);
    WriteFile("short.wcg", "PFDW");
    EXPECT_EQ(OpenPackage("short.wcg"), kPackageHead);
    // An index said to lie beyond the end of the file.
    WriteFile("cut_index.wcg", std::string("PFDW\x02\0\0\0\x0C\0\0\0", 12) + std::string(16, '\0'));
    // The header announces 2 entries with the index at offset 12. At 16 bytes each the index would
    // end at 12 + 32 = 44, but the file has 28 bytes.
    EXPECT_EQ(OpenPackage("cut_index.wcg"), kPackageHead);
    EXPECT_EQ(OpenPackageCount(), 0);
}

// One entry "x" at offset 12 in a file of 28 bytes: an entry reaching past the end would make
// a read ask for as many bytes as it says (4 GiB, or on 32 bits a buffer of 0 for size + 1).
TEST_F(PackageFile, AnEntryBeyondTheEndOfItsFileRefusesThePackage)
{
    // The file is 12 + 16 = 28 bytes long, so 12 + 16 just fits and 12 + 17 does not. 0xFFFFFFF0 +
    // 16 wraps to 0 in 32 bits and must still be refused. An empty entry at the very end is
    // allowed.
    const struct {
        uint32_t offset, size;
        Result expected;
    } cases[] = {{12, 16, kOk},
                 {12, 17, kPackageHead},
                 {12, 100, kPackageHead},
                 {12, 0xFFFFFFFFu, kPackageHead},
                 {0xFFFFFFF0u, 16, kPackageHead},
                 {28, 0, kOk}};
    for (const auto& c : cases) {
        std::string package = std::string("PFDW\x01\0\0\0\x0C\0\0\0", 12);
        // One index record is four little-endian words: name id, offset, size and a zero.
        for (uint32_t v : {NameId("x"), c.offset, c.size, 0u})
            for (int i = 0; i < 4; ++i)
                package.push_back(char(v >> (8 * i)));
        WriteFile("cut_entry.wcg", package);
        EXPECT_EQ(OpenPackage("cut_entry.wcg"), c.expected) << c.offset << "+" << c.size;
        // Without this the next round would find the path already open and report success without
        // reading the new file.
        ClosePackage("cut_entry.wcg");
    }
}

// A package in memory (a program's resource) reads as the same package in a file does, and
// stays readable for as long as its bytes live, without any file of its own.
TEST_F(PackageFile, APackageReadFromMemoryEqualsTheSameFile)
{
    // The entry with a NUL and a 0xFF byte shows that contents are handled by length, not as text;
    // the empty one covers a read of no bytes.
    const std::vector<PackageItem> items = {
        {"ui.json", "{\"Layer\":1}"}, {"img/bg.bmp", std::string("BM\0\xFF", 4)}, {"empty", ""}};
    OpenNew("on_disk", ".wcg", items);
    const std::string bytes = ReadFile("on_disk.wcg");
    // With a source supplied, the path is only the key for later lookups.
    ASSERT_EQ(OpenPackage("<in memory>.wcg",
                          std::make_unique<MemoryPackageSource>(
                              reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())),
              kOk);
    opened_.push_back("<in memory>.wcg");
    for (const PackageItem& item : items) {
        WFile fromMemory;
        ASSERT_EQ(fromMemory.Load(("<in memory>/" + item.name).c_str()), kOk) << item.name;
        EXPECT_EQ(Load("on_disk/" + item.name), item.bytes) << item.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(fromMemory.Data()), fromMemory.Size()),
                  item.bytes)
            << item.name;
        WFile fromFile;
        ASSERT_EQ(fromFile.Load(("on_disk/" + item.name).c_str()), kOk);
        // Equal offsets show that positions are counted from the start of the package, not from an
        // address in memory.
        EXPECT_EQ(fromMemory.Offset(), fromFile.Offset()) << item.name;
    }
}

// Every cut of a package's bytes loses its index (it is at the end): each one is refused as no
// package and takes no slot.
TEST_F(PackageFile, ATruncatedPackageInMemoryIsRefused)
{
    WritePackage("whole.wcg", {{"ui.json", "{\"Layer\":1}"}, {"bg.bmp", "BMxx"}});
    const std::string bytes = ReadFile("whole.wcg");
    ASSERT_GT(bytes.size(), kPackageHeaderSize);
    for (size_t length = 0; length < bytes.size(); ++length) {
        // Copying each cut into a buffer of just that length lets a memory checker notice a read
        // past it. At length 0 the data pointer may be null.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
        EXPECT_EQ(OpenPackage("cut.wcg", std::make_unique<MemoryPackageSource>(cut.data(), length)),
                  kPackageHead)
            << length;
        // Checked in every round, since a slot kept by one refused package would otherwise go
        // unnoticed until the table filled up.
        EXPECT_EQ(OpenPackageCount(), 0) << length;
    }
}

} // namespace
