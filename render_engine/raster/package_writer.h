// Builds ".wcg" package files: the header, the entries' bytes from offset 12 on in the order
// given, and the index at the end, sorted by id as readers binary-search it. setup.exe only reads
// packages; skintool pack writes them with this, and so do the tests for their fixtures.
#pragma once

#include <string>
#include <vector>

namespace RenderEngine {

struct PackageItem {
    std::string name; // as the system sees it: code-page bytes, "/" or "\" between folders
    std::string bytes;
};

// False, with a message naming the offending entries, for a name over 255 bytes, for two names
// with the same id, or for a package beyond the format's 32-bit offsets.
bool BuildPackage(const std::vector<PackageItem>& items, std::string& package, std::string& error);

} // namespace RenderEngine
