// The record of what an installation wrote, kept in the install folder so that removal takes away
// exactly that and nothing else. UTF-8 text, one entry per line: the kind, then the entry's
// fields, separated by tabs (Windows names cannot hold a tab, but they can hold blanks). Paths are
// relative to the install folder.
//
//   product     NAME                    the product whose installation this is (its first line)
//   file        PATH                    an extracted or downloaded file
//   file-stamp  PATH SIZE TIME          the size and last-write time (FILETIME) the extracted
//                                       file PATH had when the installation wrote it, so that
//                                       an update can tell it unchanged
//   folder      PATH                    a folder the installation created
//   shortcut    CSIDL NAME              NAME.lnk in the special folder CSIDL
//   registry    ROOT KEY                the Uninstall entry, a whole key; ROOT is HKCU or HKLM
//   ini         PATH SECTION KEY        a value written into an INI file of the installation
//   install-ini                         the install folder's record in the Windows folder
//   install-folder                      the install folder itself, created by the installation
//   uninstaller NAME                    the uninstaller's copy of the installer
//
// The manifest's file name and the product's name come from the product's identity
// (install/product_identity.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ManifestKind {
    Product,
    File,
    FileStamp,
    Folder,
    Shortcut,
    Registry,
    Ini,
    InstallIni,
    InstallFolder,
    Uninstaller
};

// One parsed line. Every kind reads only the fields its line carries (named below), and parsing
// fills all of them, so that nothing that acts on an entry can ask for a field the line lacked.
struct ManifestEntry {
    ManifestKind kind = ManifestKind::File;
    std::string path;    // File, FileStamp, Folder, Ini: PATH; Uninstaller: NAME
    std::string name;    // Product, Shortcut: NAME
    int csidl = 0;       // Shortcut: CSIDL, 0 to 999
    std::string root;    // Registry: ROOT
    std::string key;     // Registry, Ini: KEY
    std::string section; // Ini: SECTION
    uint64_t size = 0;   // FileStamp: SIZE, in bytes
    uint64_t time = 0;   // FileStamp: TIME, the last write in 100 ns since 1601 (UTC)

    static ManifestEntry Product(const std::string& name);
    static ManifestEntry File(const std::string& path);
    static ManifestEntry FileStamp(const std::string& path, uint64_t size, uint64_t time);
    static ManifestEntry Folder(const std::string& path);
    static ManifestEntry Shortcut(int csidl, const std::string& name);
    static ManifestEntry Registry(const std::string& root, const std::string& key);
    static ManifestEntry Ini(const std::string& path, const std::string& section,
                             const std::string& key);
    static ManifestEntry InstallIni();
    static ManifestEntry InstallFolder();
    static ManifestEntry Uninstaller(const std::string& name);

    bool operator==(const ManifestEntry& other) const;
    bool operator<(const ManifestEntry& other) const;
};

// The manifest's text: one line per entry, each ended by CRLF.
std::string FormatManifest(const std::vector<ManifestEntry>& entries);

// The entries of text. A line that is no entry (an unknown kind, the wrong number of fields, an
// empty field, a special folder that is no number) is left out and, when damaged is given, added
// to it; the other lines still count. Blank lines are skipped.
std::vector<ManifestEntry> ParseManifest(const std::string& text,
                                         std::vector<std::string>* damaged = nullptr);

// The product the entries name; empty when they name none (a manifest of an earlier version).
std::string ManifestProduct(const std::vector<ManifestEntry>& entries);

// The union of an earlier installation's entries and a new one's: the earlier ones in their order,
// then the new ones not listed yet.
std::vector<ManifestEntry> MergeManifests(const std::vector<ManifestEntry>& earlier,
                                          const std::vector<ManifestEntry>& added);
