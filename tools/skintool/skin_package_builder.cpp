/*
 * Gathers a skin folder into two parallel lists, package items and printable names, which the
 * packing step matches by index to make the writer's messages legible.
 */
#include "tools/skintool/skin_package_builder.h"

#include "tools/skintool/skin_folder.h"
#include "tools/skintool/system_names.h"
#include "tools/skintool/whole_file.h"

namespace SkinTool {

bool ReadSkinEntries(const std::filesystem::path& folder, SkinEntries& entries, std::string& error)
{
    std::vector<SkinFile> files;
    if (!ListSkinFiles(folder, files, error))
        return false;
    if (files.empty()) {
        error = "no file to pack in " + DisplayName(folder);
        return false;
    }
    // Both lists grow together, and only once the file has been read, so items[i] and displays[i]
    // speak of the same file.
    for (const SkinFile& file : files) {
        RenderEngine::PackageItem item{file.name, ""};
        if (!ReadWholeFile(file.path, item.bytes)) {
            error = "cannot read " + file.display;
            return false;
        }
        entries.items.push_back(std::move(item));
        entries.displays.push_back(file.display);
    }
    return true;
}

bool PackSkinEntries(const SkinEntries& entries, std::string& package, std::string& error)
{
    if (RenderEngine::BuildPackage(entries.items, package, error))
        return true;
    // The writer names entries by their GBK bytes; say it again in the tool's encoding.
    for (size_t i = 0; i < entries.items.size(); ++i) {
        // The bytes are searched for in the message; a name that reads the same in both encodings
        // is not repeated.
        const std::string& name = entries.items[i].name;
        if (error.find(name) != std::string::npos && name != entries.displays[i])
            error += " (" + entries.displays[i] + ")";
    }
    return false;
}

} // namespace SkinTool
