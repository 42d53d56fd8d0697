/*
 * Checks which files and folders an update may delete from an install folder, and what the
 * uninstall record says afterwards. The first two tests are tables: each row's record, release
 * list and pretend disk go through FindObsoleteFiles, and the result is flattened into a map or
 * list for comparison. The last test hands RecordedAfterUpdate a decision built by hand. No real
 * file is touched, since an in-memory folder view answers the questions about the disk.
 */
#include "install/obsolete_files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

const std::string kProduct = "VeloraPlay";
const std::string kManifest = "uninstall.manifest";

// Size and time may be left out where the kind alone should settle the outcome, as in the rows
// that put a folder where a file was.
FoundFile OnDisk(FoundFile::Kind kind, uint64_t size = 0, uint64_t time = 0)
{
    FoundFile found;
    found.kind = kind;
    found.size = size;
    found.time = time;
    return found;
}

// Size 5 and time 100 must equal the stamp that Written records. If only one of the two places
// changes, rows expecting "removed" get the "changed" reason instead.
const FoundFile kAsWritten = OnDisk(FoundFile::File, 5, 100);

// The install folder of a table row: what lies where (anything else is missing), the folders
// holding another installation, and names compared without regard to ASCII case.
class FolderOfRow : public InstallFolderView {
public:
    FolderOfRow(std::map<std::string, FoundFile> disk, std::set<std::string> installations)
        : disk_(std::move(disk)), installations_(std::move(installations))
    {
    }

    FoundFile Find(const std::string& path) const override
    {
        auto found = disk_.find(path);
        // The lookup is by exact spelling, with no folding, so a row's disk keys must be spelled
        // as in its record. A default FoundFile stands for a missing file: with an empty disk,
        // "old.txt" comes out as "gone".
        return found == disk_.end() ? FoundFile() : found->second;
    }

    bool HoldsInstallation(const std::string& folder) const override
    {
        // Only the exact folder named in the row answers true. For "games\\nebula\\bin\\a.dll" the
        // row names "games\\nebula", so the file is kept only if folders above its direct parent
        // are asked about too.
        return installations_.count(folder) > 0;
    }

    // Separators are left as they are: "maps/a.map" becomes "MAPS/A.MAP", which still differs from
    // "MAPS\\A.MAP". The row mixing separators therefore passes only if they are evened out
    // elsewhere.
    std::string Folded(const std::string& path) const override
    {
        std::string folded = path;
        for (char& c : folded)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return folded;
    }

private:
    std::map<std::string, FoundFile> disk_;
    std::set<std::string> installations_;
};

// A file an earlier installation extracted, with the stamp it recorded.
std::vector<ManifestEntry> Written(const std::string& path)
{
    // The file entry comes before its stamp, and the expected records compare entries in order.
    return {ManifestEntry::File(path), ManifestEntry::FileStamp(path, 5, 100)};
}

// Puts the product entry first, then the parts in the order given. A single entry needs its own
// braces to count as a part. The last test relies on index 0 being the product.
std::vector<ManifestEntry> Joined(std::initializer_list<std::vector<ManifestEntry>> parts)
{
    std::vector<ManifestEntry> joined = {ManifestEntry::Product(kProduct)};
    for (const std::vector<ManifestEntry>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Keeps the order, because for folders the order of removal is part of what is checked.
std::vector<std::string> Paths(const std::vector<ObsoleteEntry>& entries)
{
    std::vector<std::string> paths;
    for (const ObsoleteEntry& entry : entries)
        paths.push_back(entry.path);
    return paths;
}

// What the decision says of each path it names: "removed", "gone", or why it keeps it.
std::map<std::string, std::string> Verdicts(const ObsoleteFiles& decided)
{
    // A path found in several lists shows the last one written: a keep reason wins over "gone",
    // and "gone" over "removed". A path in no list is absent from the map.
    std::map<std::string, std::string> verdicts;
    for (const ObsoleteEntry& file : decided.files)
        verdicts[file.path] = "removed";
    for (const std::string& path : decided.gone)
        verdicts[path] = "gone";
    for (const KeptFile& file : decided.kept)
        verdicts[file.path] = file.reason;
    return verdicts;
}

// These texts are compared in full with the reasons returned, so a change of wording there must be
// repeated here.
const char kLink[] = "it passes a link (junction or symbolic link)";
const char kChanged[] = "changed since it was written";
const char kOutside[] = "path outside the install folder";

// Most rows differ from a plain removal in one respect, so that this alone decides. The linked
// file has the recorded size and time, yet is kept for its kind. With two stamps, 5/100 and 9/200,
// a file found as 9/200 matches the second and is removed.
TEST(ObsoleteFiles, RemovesOnlyRecordedFilesUnchangedSinceWrittenThatTheReleaseNoLongerHas)
{
    struct Row {
        const char* what;
        std::vector<ManifestEntry> recorded;
        std::vector<std::string> released;
        std::map<std::string, FoundFile> disk;
        // Empty means the path must not be mentioned at all, neither removed nor kept with a
        // reason. That is expected for files still released, the manifest, the uninstaller and the
        // download folder.
        std::map<std::string, std::string> verdicts;
        // Stands last so that rows without another installation can omit it and get an empty set.
        std::set<std::string> installations;
    } rows[] = {
        {"unchanged, no longer released",
         Joined({Written("old.txt")}),
         {"new.txt"},
         {{"old.txt", kAsWritten}},
         {{"old.txt", "removed"}}},
        {"another size",
         Joined({Written("old.txt")}),
         {},
         {{"old.txt", OnDisk(FoundFile::File, 6, 100)}},
         {{"old.txt", kChanged}}},
        {"another time",
         Joined({Written("old.txt")}),
         {},
         {{"old.txt", OnDisk(FoundFile::File, 5, 101)}},
         {{"old.txt", kChanged}}},
        {"as one of two writes left it",
         Joined({Written("old.txt"), {ManifestEntry::FileStamp("old.txt", 9, 200)}}),
         {},
         {{"old.txt", OnDisk(FoundFile::File, 9, 200)}},
         {{"old.txt", "removed"}}},
        {"released still, in another letter case, or by the other separator",
         Joined({Written("Media\\Intro.TXT"), Written("maps/a.map")}),
         {"media\\intro.txt", "MAPS\\A.MAP"},
         {{"Media\\Intro.TXT", kAsWritten}, {"maps/a.map", kAsWritten}},
         {}},
        {"a folder of the release now",
         Joined({Written("data")}),
         {"data\\x.bin"},
         {{"data", OnDisk(FoundFile::Other)}},
         {}},
        {"recorded without a stamp (an earlier manifest)",
         Joined({{ManifestEntry::File("old.txt")}}),
         {},
         {{"old.txt", kAsWritten}},
         {{"old.txt", "no record of it as written"}}},
        {"gone already", Joined({Written("old.txt")}), {}, {}, {{"old.txt", "gone"}}},
        {"through a link",
         Joined({Written("maps\\old.map")}),
         {},
         {{"maps\\old.map", OnDisk(FoundFile::ThroughLink, 5, 100)}},
         {{"maps\\old.map", kLink}}},
        {"a folder in its place",
         Joined({Written("old")}),
         {},
         {{"old", OnDisk(FoundFile::Other)}},
         {{"old", "it is no longer a file"}}},
        {"outside the install folder",
         Joined({Written("..\\victim.txt"), Written("C:\\victim.txt")}),
         {},
         {{"..\\victim.txt", kAsWritten}, {"C:\\victim.txt", kAsWritten}},
         {{"..\\victim.txt", kOutside}, {"C:\\victim.txt", kOutside}}},
        {"the download folder's, the manifest and the uninstaller",
         Joined({Written("Download\\core-1111.7z"),
                 Written("download\\photo.jpg"),
                 Written(kManifest),
                 Written("Uninstall.exe"),
                 {ManifestEntry::Uninstaller("uninstall.exe")}}),
         {},
         {{"Download\\core-1111.7z", kAsWritten},
          {"download\\photo.jpg", kAsWritten},
          {kManifest, kAsWritten},
          {"Uninstall.exe", kAsWritten}},
         {}},
        {"in the folder of another installation",
         Joined({Written("games\\nebula\\bin\\a.dll")}),
         {},
         {{"games\\nebula\\bin\\a.dll", kAsWritten}},
         {{"games\\nebula\\bin\\a.dll", "it lies in the folder of another installation"}},
         {"games\\nebula"}},
        {"listed twice, in two letter cases",
         Joined({Written("old.txt"), Written("OLD.txt")}),
         {},
         {{"old.txt", kAsWritten}},
         {{"old.txt", "removed"}}},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, and the streamed text names the row
    // that failed.
    for (const Row& row : rows) {
        FolderOfRow folder(row.disk, row.installations);
        EXPECT_EQ(
            Verdicts(FindObsoleteFiles(row.recorded, row.released, kProduct, kManifest, folder)),
            row.verdicts)
            << row.what;
    }
}

// A folder needs its own entry in the record and a removed file beneath it. In the first row
// "maps\\old\\a.map" is removed and "maps\\b.map" is already missing, so both folders empty.
// "maps\\old" must come before "maps", since a parent is not empty while its subfolder exists.
TEST(ObsoleteFiles, FoldersGoWhenTheInstallerMadeThemAndTheRemovalEmptiesThem)
{
    struct Row {
        const char* what;
        std::vector<ManifestEntry> recorded;
        std::vector<std::string> released;
        std::map<std::string, FoundFile> disk;
        std::vector<std::string> folders;
    } rows[] = {
        {"made, emptied, deepest first",
         Joined({{ManifestEntry::Folder("maps")},
                 {ManifestEntry::Folder("maps\\old")},
                 Written("maps\\old\\a.map"),
                 Written("maps\\b.map")}),
         {},
         {{"maps\\old\\a.map", kAsWritten}},
         {"maps\\old", "maps"}},
        {"holding a file of the release",
         Joined({{ManifestEntry::Folder("media")}, Written("media\\old.txt")}),
         {"media\\new.txt"},
         {{"media\\old.txt", kAsWritten}},
         {}},
        {"there before the installation",
         Joined({Written("media\\old.txt")}),
         {},
         {{"media\\old.txt", kAsWritten}},
         {}},
        {"holding only a changed file",
         Joined({{ManifestEntry::Folder("media")}, Written("media\\old.txt")}),
         {},
         {{"media\\old.txt", OnDisk(FoundFile::File, 7, 100)}},
         {}},
        {"holding nothing removed",
         Joined({{ManifestEntry::Folder("logs")}, Written("old.txt")}),
         {},
         {{"old.txt", kAsWritten}},
         {}},
        {"outside the install folder",
         Joined({{ManifestEntry::Folder("..")}, Written("old.txt")}),
         {},
         {{"old.txt", kAsWritten}},
         {}},
    };
    for (const Row& row : rows) {
        FolderOfRow folder(row.disk, {});
        ObsoleteFiles decided =
            FindObsoleteFiles(row.recorded, row.released, kProduct, kManifest, folder);
        // Comparing vectors checks the order as well as the names.
        EXPECT_EQ(Paths(decided.folders), row.folders) << row.what;
    }
}

// The flag beside each path tells whether the removal succeeded. "maps\\locked.map" has false, so
// it stays in the record with its stamp and can be recognised again by a later update.
TEST(ObsoleteFiles, TheRecordLosesWhatWentAndTheStampsWrittenAnew)
{
    const std::vector<ManifestEntry> recorded =
        Joined({{ManifestEntry::Folder("maps")},
                Written("maps\\a.map"),
                Written("maps\\locked.map"),
                Written("gone.txt"),
                Written("changed.txt"),
                Written("Kept.txt"),
                {ManifestEntry::Ini("Config\\Config.ini", "UserData", "InstallSourceID")}});
    ObsoleteFiles decided;
    decided.files = {{"maps\\a.map", true}, {"maps\\locked.map", false}};
    decided.gone = {"gone.txt"};
    decided.kept = {{"changed.txt", kChanged}};
    // The folder still holds the locked file, so its removal is marked as not done and its entry
    // must survive.
    decided.folders = {{"maps", false}};
    // This disk is empty, yet entries are expected to stay: the result has to follow from the
    // decision and the release list, with the view needed for folding names.
    FolderOfRow folder({}, {});
    // "Kept.txt" matches the released "kept.txt" by folded name. It keeps its file entry but loses
    // the old stamp, which would no longer describe the newly written file. The ini entry passes
    // through unchanged.
    EXPECT_EQ(RecordedAfterUpdate(recorded, {"kept.txt"}, decided, folder),
              Joined({{ManifestEntry::Folder("maps")},
                      Written("maps\\locked.map"),
                      Written("changed.txt"),
                      {ManifestEntry::File("Kept.txt"),
                       ManifestEntry::Ini("Config\\Config.ini", "UserData", "InstallSourceID")}}));
    // With the folder now marked as removed, its entry goes too. Index 0 is the product, and
    // "maps" and "maps\\a.map" have dropped out, so the locked file moves up to index 1.
    decided.folders[0].removed = true;
    EXPECT_EQ(RecordedAfterUpdate(recorded, {}, decided, folder)[1],
              ManifestEntry::File("maps\\locked.map"));
}

} // namespace
