// A skin folder packed into the bytes of a ".wcg" package, for the pack and brand commands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "render_engine/raster/package_writer.h"

namespace SkinTool {

struct SkinEntries {
    std::vector<RenderEngine::PackageItem> items; // named as the installer sees them (GBK)
    std::vector<std::string> displays;            // the same names in the tool's own encoding
};

// Every file under folder with its bytes; false with a message when the folder cannot be read,
// a name has no GBK form, a file cannot be read or there is no file at all.
bool ReadSkinEntries(const std::filesystem::path& folder, SkinEntries& entries, std::string& error);
// The package of entries; false with a message (naming the entry) when the writer refuses one.
bool PackSkinEntries(const SkinEntries& entries, std::string& package, std::string& error);

} // namespace SkinTool
