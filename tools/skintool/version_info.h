// The version information resource (RT_VERSION, a VS_VERSIONINFO tree) of a built program with
// another version (the fixed file and product versions and every "FileVersion" and
// "ProductVersion" string) or other "CompanyName", "ProductName" and "FileDescription" strings;
// the other strings stay as the build wrote them.
#pragma once

#include <cstdint>
#include <string>

namespace SkinTool {

// "X.Y.Z" or "X.Y.Z.W", each a number of 0 to 65535, as four parts (a missing W is 0).
bool ParseVersion(const std::string& text, uint16_t (&parts)[4]);
// What a brand changes; an empty member stays as it is.
struct VersionInfoChange {
    std::string version; // "X.Y.Z" or "X.Y.Z.W"
    std::u16string company, product, description;
};

// resource rewritten with change; false with a message when it is no version information or the
// version is none.
bool SetVersionInfo(std::string& resource, const VersionInfoChange& change, std::string& error);

} // namespace SkinTool
