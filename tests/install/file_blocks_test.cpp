#include "install/file_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A source that hands out its pieces in turn, then its end; a piece "!" is a failing read.
BlockSource SourceOf(std::vector<std::string> pieces)
{
    return [pieces, next = size_t(0)](unsigned char* data, size_t size, size_t& got) mutable {
        if (next == pieces.size()) {
            got = 0;
            return true;
        }
        const std::string& piece = pieces[next++];
        if (piece == "!")
            return false;
        got = std::min(size, piece.size());
        std::memcpy(data, piece.data(), got);
        return true;
    };
}

TEST(ReadBlocks, HandsOnEveryByteAndPassesOnlyAWholeNonEmptyRead)
{
    struct Case {
        std::vector<std::string> pieces;
        bool whole;
        std::string consumed;
    } cases[] = {
        {{"abc", "de"}, true, "abcde"},
        {{}, false, ""},
        {{"abc", "!"}, false, "abc"},
        {{"!"}, false, ""},
    };
    for (const Case& c : cases) {
        std::string consumed;
        bool whole = ReadBlocks(SourceOf(c.pieces), [&](const unsigned char* data, size_t size) {
            consumed.append(reinterpret_cast<const char*>(data), size);
        });
        EXPECT_EQ(whole, c.whole) << c.consumed;
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(ReadBlocks, AsksForBlocksOf64KiB)
{
    std::vector<size_t> asked;
    int calls = 0;
    ReadBlocks(
        [&](unsigned char*, size_t size, size_t& got) {
            asked.push_back(size);
            got = ++calls < 3 ? size : 0;
            return true;
        },
        [](const unsigned char*, size_t) {});
    EXPECT_EQ(asked, (std::vector<size_t>(3, size_t(64) << 10)));
}

} // namespace
