/*
 * Unpacks prepared archives and compares what lands on disk with the folders they stand for, file
 * by file and byte by byte. Extract7z is called directly for coders, overwriting, reported names,
 * error results, refused names and size ceilings, while ExtractArchive is tested from the Download
 * folder through the checksums to the installed files. The tests share only the prepared archives,
 * which they read and never change. Each writes below its own FreshFolder, so they need no order
 * among themselves.
 */
#include "base/log/log_file.h"
#include "base/text/code_page_conversion.h"
#include "install/archive_extraction.h"
#include "install/file_md5.h"
#include "install/file_sha256.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

// Made by make_archives.sh before this program runs.
const fs::path kArchives = fs::path(ARCHIVE_DIR).make_preferred();

// Relative path of every file and folder below root, with the file's bytes (a marker for folders).
using Tree = std::map<std::wstring, std::string>;

Tree ReadTree(const fs::path& root)
{
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::wstring name = entry.path().lexically_relative(root).wstring();
        if (entry.is_directory()) {
            // The marker tells a folder from a file as long as no file in a tree holds exactly
            // these eight characters.
            tree[name] = "<folder>";
        } else {
            // Binary mode keeps line ends untranslated, which a byte-for-byte comparison depends
            // on.
            std::ifstream in(entry.path(), std::ios::binary);
            tree[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return tree;
}

void ExpectSameTree(const fs::path& expected, const fs::path& actual)
{
    Tree want = ReadTree(expected);
    Tree got = ReadTree(actual);
    // Without this an empty expected folder would pass with nothing compared. A failure here
    // leaves only this function; the calling test goes on.
    ASSERT_FALSE(want.empty());
    for (const auto& entry : want) {
        auto found = got.find(entry.first);
        if (found == got.end())
            ADD_FAILURE() << "missing " << fs::path(entry.first).string();
        else
            EXPECT_TRUE(found->second == entry.second)
                << "differs " << fs::path(entry.first).string();
    }
    // Every wanted name was looked up above, so with none missing, equal counts mean that nothing
    // extra was written.
    EXPECT_EQ(got.size(), want.size());
}

fs::path FreshFolder(const std::string& name)
{
    // A folder of this run's own, so that the program can also be run again by hand.
    static const std::wstring run = std::to_wstring(GetCurrentProcessId());
    fs::path folder = kArchives / "extracted" / run / name;
    fs::create_directories(folder);
    // Catches a name used twice in one run, or files left by an earlier process with the same id.
    // EXPECT is needed because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(fs::is_empty(folder)) << name;
    return folder;
}

std::string ArchivePath(const std::string& name)
{
    return (kArchives / (name + ".7z")).string();
}

bool IsReadOnly(const fs::path& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would
    // count as read-only.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

TEST(Extract7z, ReadsEveryCoderByteForByte)
{
    // The same tree packed in ten ways, so one expected folder serves for all of them.
    const char* archives[] = {"stored", "lzma",  "lzma2", "bcj",  "bcj2",
                              "arm",    "arm64", "delta", "ppmd", "nonsolid"};
    for (const char* name : archives) {
        SCOPED_TRACE(name);
        fs::path destination = FreshFolder(name);
        ASSERT_EQ(Extract7z(ArchivePath(name), destination.wstring()), EXTRACT_OK);
        ExpectSameTree(kArchives / "tree", destination);
        EXPECT_TRUE(fs::is_directory(destination / "empty"));
        // ReadTree holds no attributes, so they are checked apart. The second file shows that the
        // flag is not simply set on everything.
        EXPECT_TRUE(IsReadOnly(destination / "readonly.txt"));
        EXPECT_FALSE(IsReadOnly(destination / "readme.txt"));
    }
}

TEST(Extract7z, WritesFilesLargerThanOneWriteBlock)
{
    // The file in this archive is 4 MiB and the reader hands out at most 1 MiB at a time, so it
    // has to be put together from at least four pieces.
    fs::path destination = FreshFolder("large");
    ASSERT_EQ(Extract7z(ArchivePath("large"), destination.wstring()), EXTRACT_OK);
    ExpectSameTree(kArchives / "large", destination);
}

TEST(Extract7z, ExtractingAgainReplacesEveryFileEvenReadOnlyOnes)
{
    fs::path destination = FreshFolder("again");
    ASSERT_EQ(Extract7z(ArchivePath("lzma2"), destination.wstring()), EXTRACT_OK);
    // The temporary stream is closed at the end of this statement, before the second extraction
    // has to replace the file. The first extraction has already left readonly.txt read-only, which
    // covers the other half of the test.
    std::ofstream(destination / "readme.txt", std::ios::binary) << "changed by the user";
    ASSERT_EQ(Extract7z(ArchivePath("lzma2"), destination.wstring()), EXTRACT_OK);
    ExpectSameTree(kArchives / "tree", destination);
    EXPECT_TRUE(IsReadOnly(destination / "readonly.txt"));
}

TEST(Extract7z, ReportsWhatItWroteButNotTheFoldersThatWereThere)
{
    fs::path destination = FreshFolder("written");
    Tree tree = ReadTree(kArchives / "tree");
    std::vector<std::wstring> files, folders;
    for (const auto& entry : tree)
        (entry.second == "<folder>" ? folders : files).push_back(entry.first);
    ASSERT_FALSE(folders.empty());
    // A folder of the archive that is already there was not created by the extraction.
    fs::create_directories(destination / folders.front());
    // A parent's path is a prefix of its children's and sorts before them, so the first folder has
    // no parent in the list. Creating it therefore made exactly one folder, and exactly one name
    // is dropped here.
    folders.erase(folders.begin());

    WrittenNames written;
    ASSERT_EQ(Extract7z(ArchivePath("lzma2"), destination.wstring(), kDefaultArchiveCeilingBytes,
                        nullptr, &written),
              EXTRACT_OK);
    // The expected lists come out of a map and are already sorted; sorting these makes the
    // comparison independent of the order of extraction. Comparing whole lists also catches a name
    // reported twice.
    std::sort(written.files.begin(), written.files.end());
    std::sort(written.folders.begin(), written.folders.end());
    EXPECT_EQ(written.files, files);
    EXPECT_EQ(written.folders, folders);
}

TEST(Extract7z, ReportsMissingAndDamagedArchives)
{
    // The plain numbers are the SDK's own results, passed on unchanged: 17 is not a 7z archive, 3
    // a checksum error, 6 an unexpected end of input. Only the result is compared, not what a
    // failed extraction leaves behind.
    struct Case {
        const char* archive;
        int result;
    } cases[] = {
        {"missing", EXTRACT_CANNOT_OPEN}, {"notarchive", 17}, {"badcrc", 3}, {"truncated", 6},
        {"nonames", EXTRACT_CANNOT_OPEN},
    };
    for (const Case& c : cases) {
        fs::path destination = FreshFolder(std::string("damaged_") + c.archive);
        EXPECT_EQ(Extract7z(ArchivePath(c.archive), destination.wstring()), c.result) << c.archive;
    }
}

TEST(Extract7z, RefusesEntryNamesOutsideTheDestinationBeforeWritingAnything)
{
    const char* archives[] = {"parent", "rooted",     "drive",        "backslash",
                              "device", "device_ext", "trailing_dot", "device_superscript"};
    for (const char* name : archives) {
        SCOPED_TRACE(name);
        fs::path outer = FreshFolder(std::string("unsafe_") + name);
        // One level deeper than the fresh folder, so that a file written beside the destination
        // would show up in outer.
        fs::path destination = outer / "destination";
        fs::create_directory(destination);
        EXPECT_EQ(Extract7z(ArchivePath(name), destination.wstring()), EXTRACT_UNSAFE_NAME);
        EXPECT_TRUE(fs::is_empty(destination));
        // The one entry is the destination itself.
        EXPECT_EQ(std::distance(fs::directory_iterator(outer), fs::directory_iterator()), 1);
    }
}

// Support reads in the log which entry made the archive unusable, not only its result code.
TEST(Extract7z, LogsTheEntryNameItRefuses)
{
    fs::path folder = FreshFolder("refused_log");
    fs::path log = folder / "setup.log";
    ASSERT_TRUE(LogFile::Open(log.string()));
    EXPECT_EQ(Extract7z(ArchivePath("device_ext"), (folder / "out").wstring()),
              EXTRACT_UNSAFE_NAME);
    // Closed before the file is read back below.
    LogFile::Close();
    std::ifstream in(log, std::ios::binary);
    // The extra parentheses keep this line from being parsed as the declaration of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("archive refused: the entry Aux.txt may not be written"), std::string::npos)
        << text;
}

TEST(Extract7z, RefusesArchivesDeclaringMoreThanFitsBeforeWritingAnything)
{
    // Each row exceeds one limit. The first declares two entries of 4 GiB against the default
    // ceiling; the second passes UINT64_MAX, which rules the ceiling out and leaves only the free
    // space to refuse its two entries of 1 PiB.
    struct Case {
        const char* archive;
        uint64_t ceiling;
    } cases[] = {
        {"bomb", kDefaultArchiveCeilingBytes}, // 8 GiB declared
        {"petabomb", UINT64_MAX},              // more than the disk has free
        {"lzma2", 1024},                       // real entries over a small ceiling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        fs::path destination = FreshFolder(std::string("large_") + c.archive);
        EXPECT_EQ(Extract7z(ArchivePath(c.archive), destination.wstring(), c.ceiling),
                  EXTRACT_TOO_LARGE);
        EXPECT_TRUE(fs::is_empty(destination));
    }
}

TEST(ExtractArchive, ExtractsTheDownloadIntoTheInstallFolder)
{
    // The install folder is an ANSI path; its Chinese part must survive the way to UTF-16.
    std::string folder = FreshFolder("install").string() + "\\安装目录";
    // CreateDirectoryA makes only the last part of a path, so the install folder has to come
    // before Download.
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Download").c_str(), nullptr));
    ASSERT_TRUE(
        CopyFileA(ArchivePath("lzma2").c_str(), (folder + "\\Download\\core.7z").c_str(), FALSE));

    FileEntry core;
    core.name = "core.7z";
    // Taken from the copy itself, so the entry matches by construction and the checksums cannot be
    // what stops this extraction.
    core.md5 = FileMd5Hex(folder + "\\Download\\core.7z");
    core.sha256 = FileSha256Hex(folder + "\\Download\\core.7z");
    ASSERT_EQ(ExtractArchive(folder, core, kDefaultArchiveCeilingBytes), EXTRACT_OK);
    fs::path installed(AnsiToWide(folder, 32768));
    EXPECT_EQ(installed.filename().wstring(), L"安装目录");
    // The files land in the install folder itself, not in Download, and the archive is still there
    // afterwards.
    EXPECT_TRUE(fs::exists(installed / L"数据" / L"子目录" / L"深.txt"));
    EXPECT_TRUE(fs::exists(installed / "Download" / "core.7z"));
    // Keeps the valid checksums and changes only the name, so a missing file must give its own
    // result rather than EXTRACT_NOT_VERIFIED.
    FileEntry absent = core;
    absent.name = "absent.7z";
    EXPECT_EQ(ExtractArchive(folder, absent, kDefaultArchiveCeilingBytes), EXTRACT_CANNOT_OPEN);
}

TEST(ExtractArchive, RefusesAnArchiveThatNoLongerMatchesItsChecksums)
{
    std::string folder = FreshFolder("replaced").string();
    ASSERT_TRUE(CreateDirectoryA((folder + "\\Download").c_str(), nullptr));
    std::string path = folder + "\\Download\\core.7z";
    ASSERT_TRUE(CopyFileA(ArchivePath("lzma2").c_str(), path.c_str(), FALSE));
    FileEntry listed;
    listed.name = "core.7z";
    listed.md5 = FileMd5Hex(path);
    listed.sha256 = FileSha256Hex(path);
    struct Case {
        const char* what;
        FileEntry entry;
    } cases[] = {
        {"other MD5", listed},
        {"other SHA-256", listed},
    };
    // Swaps the first digit for a different one, so "3f..." becomes "0f..." and "0f..." becomes
    // "1f...". The length stays right, and since each row spoils one checksum and keeps the other,
    // both have to be compared.
    cases[0].entry.md5.replace(0, 1, listed.md5[0] == '0' ? "1" : "0");
    cases[1].entry.sha256.replace(0, 1, listed.sha256[0] == '0' ? "1" : "0");
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractArchive(folder, c.entry, kDefaultArchiveCeilingBytes),
                  EXTRACT_NOT_VERIFIED)
            << c.what;
        // The archive holds this folder, as the test above shows, so its absence means that it was
        // not unpacked.
        EXPECT_FALSE(fs::exists(fs::path(folder) / L"数据")) << c.what;
    }
}

} // namespace
