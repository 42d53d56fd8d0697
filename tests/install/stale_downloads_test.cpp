/*
 * Checks which recorded archives count as leftovers of earlier releases. StaleDownloads takes the
 * recorded manifest entries and the files of the current answer, and returns the archives the
 * answer no longer names, each followed by its two partial-download companions. Most rows show
 * what has to stay out of that list: other files, other folders, unusual names and other kinds of
 * entry.
 */
#include "install/stale_downloads.h"

#include <gtest/gtest.h>

namespace {

ManifestEntry Recorded(ManifestKind kind, const std::string& path)
{
    ManifestEntry entry;
    entry.kind = kind;
    entry.path = path;
    return entry;
}

// Only the names are filled in; the other fields of a FileEntry keep their defaults.
std::vector<FileEntry> Answer(std::initializer_list<const char*> names)
{
    std::vector<FileEntry> files;
    for (const char* name : names) {
        FileEntry file;
        file.name = name;
        files.push_back(file);
    }
    return files;
}

// Results are compared as whole vectors, so this order counts: the archive, its partial file, then
// the etag of that partial file. The companions are expected although only the archive was
// recorded.
std::vector<std::string> WithParts(const std::string& path)
{
    return {path, path + ".downloading", path + ".downloading.etag"};
}

TEST(StaleDownloads, TakesOnlyRecordedArchivesTheAnswerNoLongerNames)
{
    // These names carry no folder while recorded paths do, so "Download\media-1111.7z" has to
    // match by the part after the folder.
    const std::vector<FileEntry> answer = Answer({"core-2222.7z", "media-1111.7z"});
    struct Case {
        const char* what;
        // Among the refused names, COM1 stays a device name on Windows even with an extension, and
        // ".7z" has nothing before its extension. The bytes E4 B8 form one GBK character, so the
        // backslash after them is a real separator.
        std::vector<ManifestEntry> recorded;
        // Two records that differ only in case give one result, spelled like the first of them:
        // "Download\old-1111.7z".
        std::vector<std::string> stale;
    } cases[] = {
        {"no record", {}, {}},
        {"an earlier release's archive, with its parts",
         {Recorded(ManifestKind::File, "Download\\core-1111.7z")},
         WithParts("Download\\core-1111.7z")},
        {"archives the answer still names, in any case",
         {Recorded(ManifestKind::File, "Download\\media-1111.7z"),
          Recorded(ManifestKind::File, "download\\CORE-2222.7Z")},
         {}},
        {"the player's files beside them, even recorded ones",
         {Recorded(ManifestKind::File, "Download\\photo.jpg"),
          Recorded(ManifestKind::File, "Download\\notes.txt"),
          Recorded(ManifestKind::File, "Download\\core-1111.7z.downloading")},
         {}},
        {"archives recorded outside the download folder",
         {Recorded(ManifestKind::File, "core-1111.7z"),
          Recorded(ManifestKind::File, "Config\\core-1111.7z"),
          Recorded(ManifestKind::File, "Downloads\\core-1111.7z")},
         {}},
        {"names that leave the folder or reach into another",
         {Recorded(ManifestKind::File, "Download\\..\\core-1111.7z"),
          Recorded(ManifestKind::File, "Download\\sub\\core-1111.7z"),
          Recorded(ManifestKind::File, "Download\\sub/core-1111.7z"),
          Recorded(ManifestKind::File, "Download\\C:core-1111.7z"),
          Recorded(ManifestKind::File, "Download\\\xE4\xB8\\x.7z"),
          Recorded(ManifestKind::File, "Download\\COM1.7z"),
          Recorded(ManifestKind::File, "Download\\.7z")},
         {}},
        {"other kinds of entry",
         {Recorded(ManifestKind::Folder, "Download\\old-1111.7z"),
          Recorded(ManifestKind::Uninstaller, "Download\\old-1111.7z")},
         {}},
        {"an archive recorded by two installations, once",
         {Recorded(ManifestKind::File, "Download\\old-1111.7z"),
          Recorded(ManifestKind::File, "Download\\OLD-1111.7z")},
         WithParts("Download\\old-1111.7z")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaleDownloads(c.recorded, answer), c.stale) << c.what;
}

} // namespace
