// What an update removes of an earlier release: the files an earlier installation extracted into
// the install folder and recorded in the manifest that the release just installed no longer has.
// The folder is the player's and the lobby's as well, so a file goes only while it is as the
// installer wrote it (its size and last-write time match a stamp the manifest recorded), and a
// folder only when the installation created it and the removal left it empty. Paths are UTF-8,
// relative to the install folder, as the manifest holds them.
#pragma once

#include "install/uninstall_manifest.h"

#include <string>
#include <vector>

// A path of the install folder as the decision finds it on disk.
struct FoundFile {
    enum Kind {
        Missing,     // nothing there
        File,        // a plain file, with its size and last-write time
        Other,       // a folder, or something that cannot be read
        ThroughLink, // reached through a link (junction or symbolic link), or is one
    };
    Kind kind = Missing;
    uint64_t size = 0;
    uint64_t time = 0;
};

// What the decision asks of the install folder.
class InstallFolderView {
public:
    virtual ~InstallFolderView() = default;
    virtual FoundFile Find(const std::string& path) const = 0;
    // Whether folder (below the install folder) holds a manifest that names a product: another
    // installation lies there, whose files are its own.
    virtual bool HoldsInstallation(const std::string& folder) const = 0;
    // path in the form Windows compares names in (letter case folded).
    virtual std::string Folded(const std::string& path) const = 0;
};

struct ObsoleteEntry {
    std::string path;
    bool removed = false; // set by whoever acts on the decision
};

struct KeptFile {
    std::string path;
    std::string reason;
};

struct ObsoleteFiles {
    std::vector<ObsoleteEntry> files;   // unchanged since written: to be deleted
    std::vector<KeptFile> kept;         // recorded, no longer released, but kept: why
    std::vector<std::string> gone;      // recorded, no longer released, no longer there
    std::vector<ObsoleteEntry> folders; // created by an installation, holding files above:
                                        // to be removed when empty, deepest first
};

// The decision over recorded (an earlier installation's manifest entries) and released (the
// files the installation just wrote, and any other file it keeps). Not obsolete: what released
// names, in any letter case, or a folder of it; the download folder's contents (the download
// clean-up's); the manifest named manifestName and the uninstaller. Never removed: a path the
// manifest check refuses (outside the folder), one without a stamp (a manifest of an earlier
// version), one changed since (or not a file), one reached through a link, one inside a folder
// of another installation.
ObsoleteFiles FindObsoleteFiles(const std::vector<ManifestEntry>& recorded,
                                const std::vector<std::string>& released,
                                const std::string& product, const std::string& manifestName,
                                const InstallFolderView& folder);

// recorded without what the decision found removed or gone (their file, stamp and folder
// entries) and without the stamps of released files, which the installation records anew.
std::vector<ManifestEntry> RecordedAfterUpdate(const std::vector<ManifestEntry>& recorded,
                                               const std::vector<std::string>& released,
                                               const ObsoleteFiles& decided,
                                               const InstallFolderView& folder);
