#include "tools/skintool/skin_folder.h"

#include <algorithm>
#include <system_error>

#include "tools/skintool/system_names.h"

namespace SkinTool {

namespace fs = std::filesystem;

bool ListSkinFiles(const fs::path& folder, std::vector<SkinFile>& files, std::string& error)
{
    std::error_code failure;
    if (!fs::is_directory(folder, failure)) {
        error = "not a folder: " + DisplayName(folder);
        return false;
    }
    files.clear();
    fs::recursive_directory_iterator walk(folder, failure), end;
    for (; !failure && walk != end; walk.increment(failure)) {
        if (!walk->is_regular_file(failure))
            continue;
        fs::path relative = walk->path().lexically_relative(folder);
        SkinFile file{walk->path(), DisplayName(relative), ""};
        if (!PathToSystemName(relative, file.name)) {
            error = "name has no GBK form: " + file.display;
            return false;
        }
        files.push_back(file);
    }
    if (failure) {
        error = "cannot read the folder " + DisplayName(folder) + ": " + failure.message();
        return false;
    }
    std::sort(files.begin(), files.end(),
              [](const SkinFile& a, const SkinFile& b) { return a.name < b.name; });
    return true;
}

} // namespace SkinTool
