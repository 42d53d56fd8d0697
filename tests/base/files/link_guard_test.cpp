// LinkGuard against the links make_links.sh planted: Unix symbolic links, which Wine presents as
// Windows links (a folder's with the reparse attribute, a file's only by the path it leads to).
#include "base/files/link_guard.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Widens byte by byte, without a code page, so only an ASCII path comes out right.
std::wstring WindowsPath(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return std::wstring(path.begin(), path.end());
}

const std::wstring kTree = WindowsPath(LINK_TREE);
const std::wstring kFolder = kTree + L"\\folder";
const std::wstring kVictim = kTree + L"\\outside\\victim.txt";
const std::string kVictimText = "the player's own file\r\n";

std::string ReadBytes(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(LinkGuard, FindsLinksOnTheWayToAPathBelowTheFolder)
{
    const LinkGuard guard(kFolder);
    struct Case {
        // Joined to kFolder as it stands, hence the backslash in front. "er\\x" has none and gives
        // ...\folderer\x, a neighbour whose name merely begins with the folder's and which must
        // not pass as lying below it.
        const wchar_t* path;
        bool unlinked;
    } cases[] = {
        {L"", true},
        {L"\\plain", true},
        {L"\\plain\\", true},
        {L"\\plain\\file.txt", true},
        {L"\\PLAIN\\File.TXT", true},
        {L"\\plain/file.txt", true},
        {L"\\plain\\missing\\new.txt", true},
        {L"\\missing", true},
        {L"\\folderlink", false},
        {L"\\folderlink\\", false},
        {L"\\folderlink\\victim.txt", false},
        {L"\\folderlink\\missing\\new.txt", false},
        {L"\\filelink", false},
        {L"\\..\\outside\\victim.txt", false},
        {L"er\\x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guard.Unlinked(kFolder + c.path), c.unlinked) << c.path;
        // The same names below the folder itself, which is plain.
        if (c.path[0] == L'\\') {
            // The + 1 skips the backslash, as UnlinkedIn takes the name relative to the folder.
            // The condition leaves out "" and "er\\x", which have none to skip.
            EXPECT_EQ(guard.UnlinkedIn(kFolder, c.path + 1), c.unlinked) << c.path;
        }
    }
    // No fixed answer is set for the dangling link, only that both methods agree on it.
    EXPECT_EQ(guard.UnlinkedIn(kFolder, L"dangling"), guard.Unlinked(kFolder + L"\\dangling"));
    // A refusal needs no link on the way: a path outside the folder is refused, and so is one
    // below a guarded folder that does not exist.
    EXPECT_FALSE(guard.Unlinked(kVictim));
    EXPECT_FALSE(LinkGuard(kTree + L"\\missing").Unlinked(kTree + L"\\missing\\x"));
}

TEST(LinkGuard, OpensFilesAnewOrPlainButNeverThroughALink)
{
    const LinkGuard guard(kFolder);
    const DWORD kAlways[] = {CREATE_ALWAYS, OPEN_ALWAYS, OPEN_EXISTING};
    for (const wchar_t* link : {L"\\filelink", L"\\folderlink\\victim.txt"}) {
        for (DWORD disposition : kAlways) {
            BaseWin::UniqueFileHandle opened =
                guard.Open(kFolder + link, GENERIC_WRITE, 0, disposition, FILE_ATTRIBUTE_NORMAL);
            EXPECT_FALSE(opened) << link << " " << disposition;
            // Read while opened still lives, so that its destructor cannot change the last error
            // first.
            EXPECT_EQ(GetLastError(), kLinkRefusedError) << link << " " << disposition;
        }
    }
    // CREATE_ALWAYS empties an existing file as it opens it, so a refusal that came only after
    // such an open through the link would show here as lost text.
    EXPECT_EQ(ReadBytes(kVictim), kVictimText);

    // A new file through a linked folder is taken back at once; a dangling link is not created.
    EXPECT_FALSE(guard.Open(kFolder + L"\\folderlink\\new.txt", GENERIC_WRITE, 0, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(Exists(kTree + L"\\outside\\new.txt"));
    EXPECT_FALSE(guard.Open(kFolder + L"\\dangling", GENERIC_WRITE, 0, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(Exists(kTree + L"\\nothing-here"));

    const std::wstring plain = kFolder + L"\\plain\\file.txt";
    // The temporary stream ends with this statement, so the text is flushed and the file closed
    // before the guard opens it. OPEN_ALWAYS must then keep the 12 bytes, and CREATE_ALWAYS must
    // drop them.
    std::ofstream(plain.c_str(), std::ios::binary) << "plain file\r\n";
    EXPECT_TRUE(guard.Open(plain, GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ReadBytes(plain), "plain file\r\n");
    EXPECT_TRUE(guard.Open(plain, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(ReadBytes(plain), "");
    const std::wstring created = kFolder + L"\\plain\\created.txt";
    DeleteFileW(created.c_str());
    EXPECT_FALSE(guard.Open(created, GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(guard.Open(created, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(created.c_str()) & FILE_ATTRIBUTE_READONLY,
              DWORD{FILE_ATTRIBUTE_READONLY});
    // DeleteFileW refuses a read-only file, so the attribute has to go first or the file stays
    // behind.
    SetFileAttributesW(created.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(created.c_str());
}

} // namespace
