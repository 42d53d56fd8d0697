#include "install/archive_memory_stream.h"
#include "install/archive_reader.h"
#include "install/archive_result.h"

#include "7zCrc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Made by make_archives.sh before this program runs.
const fs::path kArchives = fs::path(ARCHIVE_DIR).make_preferred();

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An archive's bytes, opened from memory.
struct OpenedArchive {
    explicit OpenedArchive(std::string data, size_t decodeBudget = SIZE_MAX)
        : bytes(std::move(data)), stream(bytes.data(), bytes.size()), reader(decodeBudget),
          result(reader.Open(stream.Get()))
    {
    }
    std::string bytes;
    MemoryInStream stream;
    ArchiveReader reader;
    int result;
};

std::unique_ptr<OpenedArchive> OpenArchive(const std::string& name, size_t decodeBudget = SIZE_MAX)
{
    return std::make_unique<OpenedArchive>(ReadBytes(kArchives / (name + ".7z")), decodeBudget);
}

// The entry's bytes as the reader gives them, piece by piece.
int ReadWhole(ArchiveReader& reader, uint32_t index, std::string& bytes)
{
    bytes.clear();
    return reader.ReadEntry(index, [&bytes](const Byte* data, size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), size);
        return EXTRACT_OK;
    });
}

std::string Utf8(const std::u16string& name)
{
    return fs::path(name).u8string();
}

TEST(ArchiveReader, DecodesEveryCoderFromMemoryToTheBytesOfTheTree)
{
    const fs::path tree = kArchives / "tree";
    size_t treeEntries =
        std::distance(fs::recursive_directory_iterator(tree), fs::recursive_directory_iterator());
    const char* archives[] = {"stored", "lzma",  "lzma2", "bcj",  "bcj2",
                              "arm",    "arm64", "delta", "ppmd", "nonsolid"};
    for (const char* archive : archives) {
        SCOPED_TRACE(archive);
        auto opened = OpenArchive(archive);
        ASSERT_EQ(opened->result, EXTRACT_OK);
        ArchiveReader& reader = opened->reader;
        EXPECT_EQ(reader.EntryCount(), treeEntries);
        std::u16string name;
        for (uint32_t i = 0; i < reader.EntryCount(); ++i) {
            ASSERT_TRUE(reader.EntryName(i, name));
            fs::path path = tree / fs::path(name);
            std::string bytes;
            ASSERT_EQ(ReadWhole(reader, i, bytes), EXTRACT_OK) << Utf8(name);
            if (reader.IsFolder(i)) {
                EXPECT_TRUE(fs::is_directory(path)) << Utf8(name);
                EXPECT_EQ(bytes.size(), 0u);
            } else {
                EXPECT_TRUE(ReadBytes(path) == bytes) << Utf8(name);
            }
        }
    }
}

// Every entry of the archive against the file of the same name below tree, read in the order of
// indices given.
void ExpectEntriesOfTree(ArchiveReader& reader, const fs::path& tree,
                         const std::vector<uint32_t>& order)
{
    std::u16string name;
    std::string bytes;
    for (uint32_t i : order) {
        ASSERT_TRUE(reader.EntryName(i, name));
        ASSERT_EQ(ReadWhole(reader, i, bytes), EXTRACT_OK) << Utf8(name);
        EXPECT_TRUE(ReadBytes(tree / fs::path(name)) == bytes) << Utf8(name);
    }
}

TEST(ArchiveReader, StreamsSolidBlocksFarLargerThanItsBudgetInAnyOrder)
{
    // About 5 MiB per block made with a 1-MiB dictionary; decoding needs the dictionary and two
    // 1-MiB buffers, the block itself is never held.
    const size_t budget = size_t(3) << 20;
    for (const char* archive :
         {"streamed_lzma2", "streamed_bcj", "streamed_arm64", "streamed_delta"}) {
        SCOPED_TRACE(archive);
        auto opened = OpenArchive(archive, budget);
        ASSERT_EQ(opened->result, EXTRACT_OK);
        std::vector<uint32_t> order(opened->reader.EntryCount());
        for (uint32_t i = 0; i < order.size(); ++i)
            order[i] = i;
        ExpectEntriesOfTree(opened->reader, kArchives / "streamed", order);
        // Going back starts the block's stream again.
        std::reverse(order.begin(), order.end());
        ExpectEntriesOfTree(opened->reader, kArchives / "streamed", order);
    }
}

TEST(ArchiveReader, RefusesArchivesWithoutNamesOrWithNamesLeavingTheDestination)
{
    struct Case {
        const char* archive;
        int result;
    } cases[] = {
        {"nonames", EXTRACT_CANNOT_OPEN},
        {"parent", EXTRACT_UNSAFE_NAME},
        {"rooted", EXTRACT_UNSAFE_NAME},
        {"drive", EXTRACT_UNSAFE_NAME},
        {"device_superscript", EXTRACT_UNSAFE_NAME},
        {"notarchive", 17},
        {"truncated", 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenArchive(c.archive)->result, c.result) << c.archive;
}

// Headers that once made the SDK's reader wrap a size, add to a null pointer or leak: refused, or
// read with nothing left over (the sanitizers see the rest).
TEST(ArchiveReader, ForgedHeadersAreRefusedOrReadWithoutLeaks)
{
    EXPECT_EQ(OpenArchive("emptynames")->result, SZ_ERROR_ARCHIVE);
    EXPECT_EQ(OpenArchive("emptyppmdheader")->result, SZ_ERROR_ARCHIVE);
    auto repeated = OpenArchive("repeatednames");
    ASSERT_EQ(repeated->result, EXTRACT_OK);
    std::u16string name;
    ASSERT_TRUE(repeated->reader.EntryName(0, name));
    EXPECT_FALSE(name.empty());
}

TEST(ArchiveReader, GivesTheSizesTheHeaderDeclaresWithoutDecoding)
{
    auto bomb = OpenArchive("bomb");
    ASSERT_EQ(bomb->result, EXTRACT_OK);
    EXPECT_EQ(bomb->reader.DeclaredSizes(), (std::vector<uint64_t>{4ull << 30, 4ull << 30}));
    auto peta = OpenArchive("petabomb");
    ASSERT_EQ(peta->result, EXTRACT_OK);
    EXPECT_EQ(peta->reader.DeclaredSizes(), (std::vector<uint64_t>{1ull << 50, 1ull << 50}));
}

// A block of coders that do not stream is decoded whole, but its entries still reach the sink in
// pieces of at most 1 MiB, as streamed ones do.
TEST(ArchiveReader, HandsEntriesToTheSinkInPiecesOfAtMost1MiB)
{
    for (const char* archive : {"large", "large_bcj2"}) {
        SCOPED_TRACE(archive);
        auto opened = OpenArchive(archive);
        ASSERT_EQ(opened->result, EXTRACT_OK);
        std::string bytes;
        size_t largestPiece = 0;
        EXPECT_EQ(opened->reader.ReadEntry(0,
                                           [&](const Byte* data, size_t size) {
                                               largestPiece = std::max(largestPiece, size);
                                               bytes.append(reinterpret_cast<const char*>(data),
                                                            size);
                                               return EXTRACT_OK;
                                           }),
                  EXTRACT_OK);
        EXPECT_TRUE(bytes == ReadBytes(kArchives / "large" / "big.bin"));
        EXPECT_LE(largestPiece, size_t(1) << 20);
    }
}

TEST(ArchiveReader, DecodingStaysWithinItsBudget)
{
    auto opened = OpenArchive("large", 1 << 20); // one file of 4 MiB
    ASSERT_EQ(opened->result, EXTRACT_OK);
    std::string bytes;
    EXPECT_EQ(ReadWhole(opened->reader, 0, bytes), EXTRACT_NO_MEMORY);
}

// 7z's variable-length number in its longest form: 0xFF and eight bytes.
std::string Number(uint64_t value)
{
    std::string out(1, '\xff');
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

std::string Le(uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

uint32_t Crc(const std::string& bytes)
{
    CrcGenerateTable();
    return CrcCalc(bytes.data(), bytes.size());
}

// A 7z of one packed byte whose header, next header at the end, is header.
std::string ForgedArchive(const std::string& header)
{
    std::string tail = Le(1, 8) + Le(header.size(), 8) + Le(Crc(header), 4);
    return std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + Le(Crc(tail), 4) + tail + "x" + header;
}

TEST(ArchiveReader, HeaderDeclaringFarMoreThanTheFileHoldsIsRefusedWithoutTheMemory)
{
    // A packed header (kEncodedHeader) stored with the Copy coder, declaring 1 GiB unpacked.
    std::string packedHeader = std::string("\x17\x06\x00\x01\x09\x01\x00", 7) +
                               std::string("\x07\x0B\x01\x00\x01\x01\x00\x0C", 8) +
                               Number(1ull << 30) + std::string("\x00\x00", 2);
    // A plain header whose one block holds 200 million entries of no data.
    std::string manyEntries = std::string("\x01\x04\x06\x00\x01\x09\x01\x00", 8) +
                              std::string("\x07\x0B\x01\x00\x01\x01\x00\x0C\x01\x00", 10) +
                              std::string("\x08\x0D", 2) + Number(200000000) +
                              std::string("\x00\x00\x05", 3) + Number(200000000) +
                              std::string("\x00\x00", 2);
    for (const std::string& header : {packedHeader, manyEntries}) {
        OpenedArchive opened(ForgedArchive(header));
        EXPECT_EQ(opened.result, EXTRACT_NO_MEMORY);
    }
}

} // namespace
