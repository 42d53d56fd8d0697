// An ".ico" file split into the resources a program carries its icon in: one RT_ICON per image
// and the RT_GROUP_ICON directory that lists them by resource id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SkinTool {

struct IconFile {
    std::vector<std::string> images;  // the bytes of every image, each an RT_ICON
    std::vector<std::string> entries; // its directory entry without the offset (12 bytes)

    // The RT_GROUP_ICON of the images stored as RT_ICON firstId, firstId + 1, ...
    std::string GroupDirectory(uint16_t firstId) const;
};

// False with a message when bytes are no icon file with at least one image inside it.
bool ParseIconFile(const std::string& bytes, IconFile& icon, std::string& error);
// The RT_ICON ids a group directory lists.
std::vector<uint16_t> GroupIconIds(const std::string& group);

} // namespace SkinTool
