// The record of what an installation wrote, kept in the install folder so that removal takes away
// exactly that and nothing else. UTF-8 text, one entry per line: the kind, then the entry's
// fields, separated by tabs (Windows names cannot hold a tab, but they can hold blanks). Paths are
// relative to the install folder.
//
//   file        PATH                    an extracted or downloaded file
//   folder      PATH                    a folder the installation created
//   shortcut    CSIDL NAME              NAME.lnk in the special folder CSIDL
//   registry    ROOT KEY                a whole key (the Uninstall entry); ROOT is HKCU or HKLM
//   registry    ROOT KEY NAME WRITTEN [PREVIOUS]
//                                       a value set to WRITTEN; removal deletes it, or sets it back
//                                       to PREVIOUS, while it still holds WRITTEN
//   ini         PATH SECTION KEY        a value written into an INI file of the installation
//   install-ini                         the install folder's record in the Windows folder
//   install-folder                      the install folder itself, created by the installation
//   uninstaller NAME                    the uninstaller's copy of the installer
#pragma once

#include <string>
#include <vector>

// The manifest's and the uninstaller's file names in the install folder.
extern const char kManifestFileName[];
extern const char kUninstallerFileName[];

enum class ManifestKind {
    File,
    Folder,
    Shortcut,
    Registry,
    Ini,
    InstallIni,
    InstallFolder,
    Uninstaller
};

struct ManifestEntry {
    ManifestKind kind = ManifestKind::File;
    std::vector<std::string> fields;

    bool operator==(const ManifestEntry& other) const
    {
        return kind == other.kind && fields == other.fields;
    }
};

// The manifest's text: one line per entry, each ended by CRLF.
std::string FormatManifest(const std::vector<ManifestEntry>& entries);

// The entries of text. A line that is no entry (an unknown kind, the wrong number of fields, an
// empty field where a name belongs) is left out and, when damaged is given, added to it; the other
// lines still count. Blank lines are skipped.
std::vector<ManifestEntry> ParseManifest(const std::string& text,
                                         std::vector<std::string>* damaged = nullptr);

// The union of an earlier installation's entries and a new one's: the earlier ones in their order,
// then the new ones that name something not listed yet. A registry value set again keeps its
// earlier entry, whose previous value is the one from before either installation.
std::vector<ManifestEntry> MergeManifests(const std::vector<ManifestEntry>& earlier,
                                          const std::vector<ManifestEntry>& added);
