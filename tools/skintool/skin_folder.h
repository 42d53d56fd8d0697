// The files of a skin folder, each named by its path relative to the folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace SkinTool {

struct SkinFile {
    std::filesystem::path path; // to read it
    std::string display;        // the relative name for messages, in the tool's own encoding
    std::string name;           // the relative name as the installer sees it: GBK, "/" separated
};

// Every regular file under folder, sorted by name so that a package is the same on every run.
// False with a message when the folder cannot be read or a name has no GBK form.
bool ListSkinFiles(const std::filesystem::path& folder, std::vector<SkinFile>& files,
                   std::string& error);

} // namespace SkinTool
