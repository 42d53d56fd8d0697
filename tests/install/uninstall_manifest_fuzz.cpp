// The uninstall manifest, which anybody who can write into the install folder can change: any
// bytes as its text. Every entry the removal's check accepts must be one the remover can read
// back as it is and must name something inside the install folder (or this product's own
// Uninstall entry); the run stops at the first that is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "install/manifest_entry_check.h"
#include "install/uninstall_manifest.h"

namespace {

const std::string kProduct = "VeloraPlay";

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Independently of the check: no root, no drive or stream, no control byte, no ".." component
// and no other component ending in a dot or a blank.
bool StaysBelowFolder(const std::string& path)
{
    if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos)
        return false;
    for (unsigned char c : path)
        if (c < 0x20)
            return false;
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\' && path[i] != '/') {
            part += path[i];
            continue;
        }
        // "." is the folder itself; any other name ending in a dot or a blank is not the name
        // Windows opens.
        if (part == ".." ||
            (part != "." && !part.empty() && (part.back() == '.' || part.back() == ' ')))
            return false;
        part.clear();
    }
    return true;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsOneComponent(const std::string& name)
{
    return StaysBelowFolder(name) && name.find_first_of("\\/") == std::string::npos;
}

void CheckAccepted(const ManifestEntry& entry)
{
    std::vector<ManifestEntry> reread = ParseManifest(FormatManifest({entry}));
    Require(reread.size() == 1 && reread[0] == entry);
    switch (entry.kind) {
    case ManifestKind::File:
    case ManifestKind::FileStamp:
    case ManifestKind::Folder:
    case ManifestKind::Ini: Require(StaysBelowFolder(entry.path)); break;
    case ManifestKind::Uninstaller: Require(IsOneComponent(entry.path)); break;
    case ManifestKind::Shortcut:
        Require(IsOneComponent(entry.name) && entry.csidl >= 0 && entry.csidl <= 0xFF);
        break;
    case ManifestKind::Registry:
        Require((entry.root == "HKCU" || entry.root == "HKLM") &&
                AsciiLower(entry.key) == AsciiLower(UninstallKeyPath(kProduct)));
        break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const ManifestEntry& entry : ParseManifest(text)) {
        std::string reason;
        if (IsManifestEntryAllowed(entry, kProduct, reason))
            CheckAccepted(entry);
        else
            Require(!reason.empty());
    }
    return 0;
}
