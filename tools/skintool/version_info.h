// The version information resource (RT_VERSION, a VS_VERSIONINFO tree) of a built program with
// another version: the fixed file and product versions and every "FileVersion" and
// "ProductVersion" string; the other strings stay as the build wrote them.
#pragma once

#include <cstdint>
#include <string>

namespace SkinTool {

// "X.Y.Z" or "X.Y.Z.W", each a number of 0 to 65535, as four parts (a missing W is 0).
bool ParseVersion(const std::string& text, uint16_t (&parts)[4]);
// resource rewritten for version; false with a message when it is no version information.
bool SetVersionInfo(std::string& resource, const std::string& version, std::string& error);

} // namespace SkinTool
