// The base addresses an archive is fetched from, and the order they are tried in.
#include "install/archive_mirrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ArchiveMirrors, TakesWebAddressesInTheirOrderEachEndingInASlash)
{
    // Addresses are split at runs of spaces and tabs. In the fourth row both gain the missing
    // slash and keep their case. Refused ones come back as written, in order, without stopping the
    // good ones after them; the last row refuses an address for its control character.
    struct Case {
        const char* value;
        std::vector<std::string> addresses;
        std::vector<std::string> refused;
    } cases[] = {
        {"", {}, {}},
        {"  \t ", {}, {}},
        {"http://a/x/ https://b:8443/y/", {"http://a/x/", "https://b:8443/y/"}, {}},
        {"\thttp://a/x  HTTP://B/Y\t", {"http://a/x/", "HTTP://B/Y/"}, {}},
        {"ftp://a/ file:///C:/x/ http:// \\\\server\\share http://b/",
         {"http://b/"},
         {"ftp://a/", "file:///C:/x/", "http://", "\\\\server\\share"}},
        {"http://a/\x01x/ http://c/", {"http://c/"}, {"http://a/\x01x/"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Declared inside the loop so that each row starts with an empty list.
        std::vector<std::string> refused;
        EXPECT_EQ(MirrorBaseAddresses(c.value, refused), c.addresses);
        EXPECT_EQ(refused, c.refused);
    }
}

// The answer's folder first, then each mirror; after the last, back to the first.
TEST(ArchiveMirrors, TriesEveryAddressOnceBeforeStartingAgain)
{
    InstallState state;
    state.baseUrl = "http://origin/velora/";
    state.mirrors = {"http://a/v/", "https://b/"};
    FileEntry entry;
    entry.name = "core-0123456789abcdef.7z";
    std::vector<std::string> tried{ArchiveAddress(state, entry)};
    // With two mirrors the call returns true twice, then false on the third as it goes back to
    // source 0, so three addresses are collected.
    while (MoveToNextMirror(state, entry))
        tried.push_back(ArchiveAddress(state, entry));
    EXPECT_EQ(tried, (std::vector<std::string>{"http://origin/velora/core-0123456789abcdef.7z",
                                               "http://a/v/core-0123456789abcdef.7z",
                                               "https://b/core-0123456789abcdef.7z"}));
    EXPECT_EQ(entry.source, 0u);
    EXPECT_EQ(ArchiveAddress(state, entry), tried[0]);

    // With no mirrors left the first call already returns false, and the address stays the
    // origin's.
    state.mirrors.clear();
    EXPECT_FALSE(MoveToNextMirror(state, entry));
    EXPECT_EQ(ArchiveAddress(state, entry), tried[0]);
}

} // namespace
