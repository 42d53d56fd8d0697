#include "install/archive_header_check.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The property ids and coders the rows spell their headers with.
enum : Byte {
    End = 0x00,
    Header = 0x01,
    ArchiveProperties = 0x02,
    AdditionalStreams = 0x03,
    MainStreams = 0x04,
    FilesInfo = 0x05,
    PackInfo = 0x06,
    UnpackInfo = 0x07,
    SubStreams = 0x08,
    Size = 0x09,
    Crc = 0x0A,
    Folder = 0x0B,
    CodersUnpackSize = 0x0C,
    NumUnpackStream = 0x0D,
    Name = 0x11,
    EncodedHeader = 0x17,
};

using Bytes = std::vector<Byte>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One pack stream of five bytes and one folder of coders with those unpacked sizes.
Bytes Streams(const Bytes& coders, const Bytes& unpackSizes)
{
    return Bytes{PackInfo, 0, 1, Size, 5, End, UnpackInfo, Folder, 1, 0} + coders +
           Bytes{CodersUnpackSize} + unpackSizes + Bytes{End};
}

// The Copy coder alone; BCJ behind LZMA (the filter's input bound to LZMA's output, so that the
// filter's output, the first, is the folder's).
const Bytes kCopy = {1, 0x01, 0x00};
const Bytes kBcjLzma = {2,    0x04, 0x03, 0x03, 0x01, 0x03, 0x23, 0x03, 0x01,
                        0x01, 0x05, 0x5D, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01};

// Two files of one folder, one of whose CRCs the substreams give, then the files' properties.
Bytes PlainHeader(const Bytes& files)
{
    return Bytes{Header, ArchiveProperties, 0x19, 2, 'a', 'b', End, MainStreams} +
           Streams(kCopy, {0}) +
           Bytes{SubStreams, NumUnpackStream, 2, Size, 3, Crc, 0, 0x80, 1, 2, 3, 4, End,
                 End,        FilesInfo,       2} +
           files + Bytes{End, End};
}

TEST(CheckArchiveHeader, RefusesOnlyAnEmptyNamesPropertyAndPackedStreamsOfNothing)
{
    const Bytes names = {Name, 9, 0, 'a', 0, 0, 0, 'b', 0, 0, 0};
    struct Case {
        const char* what;
        Bytes header;
        int result;
    } cases[] = {
        {"names of size 0", PlainHeader({Name, 0}), SZ_ERROR_ARCHIVE},
        {"names", PlainHeader(names), SZ_OK},
        {"names of size 0 after other properties", PlainHeader(Bytes{0x19, 1, 0} + Bytes{Name, 0}),
         SZ_ERROR_ARCHIVE},
        {"a packed header of nothing", Bytes{EncodedHeader} + Streams(kCopy, {0}) + Bytes{End},
         SZ_ERROR_ARCHIVE},
        {"a packed header", Bytes{EncodedHeader} + Streams(kCopy, {9}) + Bytes{End}, SZ_OK},
        {"a filtered packed header of nothing",
         Bytes{EncodedHeader} + Streams(kBcjLzma, {0, 9}) + Bytes{End}, SZ_ERROR_ARCHIVE},
        {"a filtered packed header", Bytes{EncodedHeader} + Streams(kBcjLzma, {9, 0}) + Bytes{End},
         SZ_OK},
        {"additional streams of nothing",
         Bytes{Header, AdditionalStreams} + Streams(kCopy, {0}) + Bytes{End, End},
         SZ_ERROR_ARCHIVE},
        // Main streams are decoded only when the entries are read.
        {"main streams of nothing",
         Bytes{Header, MainStreams} + Streams(kCopy, {0}) + Bytes{End, End}, SZ_OK},
        // Whatever cannot be followed is the SDK's to judge.
        {"a packed header cut short", Bytes{EncodedHeader, PackInfo, 0, 1, Size}, SZ_OK},
        {"a header of another kind", Bytes{0x42, FilesInfo, 1, Name, 0, End}, SZ_OK},
        {"nothing", Bytes{}, SZ_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckArchiveHeader(c.header.data(), c.header.size()), c.result) << c.what;
}

} // namespace
