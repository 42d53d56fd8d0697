#include "install/obsolete_files.h"

#include "install/manifest_entry_check.h"
#include "install/stale_downloads.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <utility>

namespace {

using Stamp = std::pair<uint64_t, uint64_t>; // size, last-write time

// Both separators read as one, so that "a/b" and "a\b" are the same name, as Windows takes them.
std::string Key(const InstallFolderView& folder, std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return folder.Folded(path);
}

// The folders of path, outermost first: "a\b\c.txt" gives "a" and "a\b".
std::vector<std::string> FoldersOf(const std::string& path)
{
    std::vector<std::string> folders;
    for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1))
        folders.push_back(path.substr(0, at));
    return folders;
}

bool IsBelow(const std::string& key, const std::string& folderKey)
{
    return key.size() > folderKey.size() && key.compare(0, folderKey.size(), folderKey) == 0 &&
           key[folderKey.size()] == '\\';
}

size_t Depth(const std::string& path)
{
    return std::count(path.begin(), path.end(), '\\');
}

class Decision {
public:
    Decision(const std::vector<ManifestEntry>& recorded, const std::vector<std::string>& released,
             const std::string& product, const std::string& manifestName,
             const InstallFolderView& folder)
        : recorded_(recorded), product_(product), folder_(folder),
          downloads_(Key(folder, std::string(kDownloadFolderName)))
    {
        for (const std::string& path : released) {
            std::string key = Key(folder, path);
            for (const std::string& parent : FoldersOf(key))
                released_.insert(parent);
            released_.insert(key);
        }
        own_.insert(Key(folder, manifestName));
        for (const ManifestEntry& entry : recorded) {
            if (entry.kind == ManifestKind::Uninstaller)
                own_.insert(Key(folder, entry.path));
            if (entry.kind == ManifestKind::FileStamp)
                stamps_[Key(folder, entry.path)].insert({entry.size, entry.time});
        }
    }

    ObsoleteFiles Decide()
    {
        ObsoleteFiles decided;
        std::set<std::string> seen;
        for (const ManifestEntry& entry : recorded_) {
            if (entry.kind != ManifestKind::File)
                continue;
            std::string key = Key(folder_, entry.path);
            if (!seen.insert(key).second || !IsObsolete(key))
                continue;
            Judge(entry, key, decided);
        }
        AddEmptiedFolders(decided);
        return decided;
    }

private:
    bool IsObsolete(const std::string& key) const
    {
        return !released_.count(key) && !own_.count(key) && !IsBelow(key, downloads_);
    }

    void Judge(const ManifestEntry& entry, const std::string& key, ObsoleteFiles& decided)
    {
        const std::string& path = entry.path;
        std::string refusal;
        if (!IsManifestEntryAllowed(entry, product_, refusal))
            return decided.kept.push_back({path, refusal});
        if (InsideAnotherInstallation(path))
            return decided.kept.push_back({path, "it lies in the folder of another installation"});
        auto stamps = stamps_.find(key);
        if (stamps == stamps_.end())
            return decided.kept.push_back({path, "no record of it as written"});
        FoundFile found = folder_.Find(path);
        switch (found.kind) {
        case FoundFile::Missing: decided.gone.push_back(path); return;
        case FoundFile::ThroughLink:
            return decided.kept.push_back({path, "it passes a link (junction or symbolic link)"});
        case FoundFile::Other: return decided.kept.push_back({path, "it is no longer a file"});
        case FoundFile::File: break;
        }
        // Any write of the installer's counts: the file is then as one of its releases left it.
        if (stamps->second.count({found.size, found.time}))
            decided.files.push_back({path});
        else
            decided.kept.push_back({path, "changed since it was written"});
    }

    bool InsideAnotherInstallation(const std::string& path)
    {
        std::string separated = path;
        std::replace(separated.begin(), separated.end(), '/', '\\');
        for (const std::string& parent : FoldersOf(separated)) {
            auto known = installations_.find(parent);
            if (known == installations_.end())
                known = installations_.emplace(parent, folder_.HoldsInstallation(parent)).first;
            if (known->second)
                return true;
        }
        return false;
    }

    // The recorded folders that held a file removed or gone, and none that stays released.
    void AddEmptiedFolders(ObsoleteFiles& decided) const
    {
        std::vector<std::string> left;
        for (const ObsoleteEntry& file : decided.files)
            left.push_back(Key(folder_, file.path));
        for (const std::string& path : decided.gone)
            left.push_back(Key(folder_, path));
        std::set<std::string> seen;
        for (const ManifestEntry& entry : recorded_) {
            std::string reason;
            if (entry.kind != ManifestKind::Folder ||
                !IsManifestEntryAllowed(entry, product_, reason))
                continue;
            std::string key = Key(folder_, entry.path);
            if (released_.count(key) || !seen.insert(key).second ||
                std::none_of(left.begin(), left.end(),
                             [&key](const std::string& file) { return IsBelow(file, key); }))
                continue;
            decided.folders.push_back({entry.path});
        }
        std::stable_sort(decided.folders.begin(), decided.folders.end(),
                         [this](const ObsoleteEntry& a, const ObsoleteEntry& b) {
                             return Depth(Key(folder_, a.path)) > Depth(Key(folder_, b.path));
                         });
    }

    const std::vector<ManifestEntry>& recorded_;
    const std::string& product_;
    const InstallFolderView& folder_;
    const std::string downloads_;
    std::set<std::string> released_; // released files and their folders
    std::set<std::string> own_;      // the manifest and the uninstaller
    std::map<std::string, std::set<Stamp>> stamps_;
    std::map<std::string, bool> installations_; // folders, whether another installation's
};

} // namespace

ObsoleteFiles FindObsoleteFiles(const std::vector<ManifestEntry>& recorded,
                                const std::vector<std::string>& released,
                                const std::string& product, const std::string& manifestName,
                                const InstallFolderView& folder)
{
    return Decision(recorded, released, product, manifestName, folder).Decide();
}

std::vector<ManifestEntry> RecordedAfterUpdate(const std::vector<ManifestEntry>& recorded,
                                               const std::vector<std::string>& released,
                                               const ObsoleteFiles& decided,
                                               const InstallFolderView& folder)
{
    std::set<std::string> noFile, restamped, noFolder;
    for (const ObsoleteEntry& file : decided.files)
        if (file.removed)
            noFile.insert(Key(folder, file.path));
    for (const std::string& path : decided.gone)
        noFile.insert(Key(folder, path));
    for (const std::string& path : released)
        restamped.insert(Key(folder, path));
    for (const ObsoleteEntry& removed : decided.folders)
        if (removed.removed)
            noFolder.insert(Key(folder, removed.path));
    std::vector<ManifestEntry> after;
    for (const ManifestEntry& entry : recorded) {
        const std::string key = Key(folder, entry.path);
        bool dropped = (entry.kind == ManifestKind::File && noFile.count(key)) ||
                       (entry.kind == ManifestKind::FileStamp &&
                        (noFile.count(key) || restamped.count(key))) ||
                       (entry.kind == ManifestKind::Folder && noFolder.count(key));
        if (!dropped)
            after.push_back(entry);
    }
    return after;
}
