// ".wcg" packages as the installer opens them: the bytes are written to a file and opened as a
// package; the entries named as in the seeds are read through WFile.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "render_engine/raster/name_id.h"
#include "render_engine/raster/package_table.h"
#include "render_engine/raster/w_file.h"

using namespace RenderEngine;

namespace {

// One file per fuzzing process, so that parallel runs do not share it. It stays in the working
// folder: WFile takes everything before the first "/" of a name as the package.
const std::string& PackagePath()
{
    static const std::string path = "package_reader_fuzz." + std::to_string(getpid()) + ".wcg";
    return path;
}

// The index need not be sorted: the binary search must still end for every id it holds.
void FindEveryEntry(const PackageSlot& slot)
{
    for (uint32_t i = 0; i < slot.count; ++i)
        FindEntry(slot, slot.index[i].id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = PackagePath();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (OpenPackage(path.c_str()) == kOk) {
        if (const PackageSlot* slot = FindPackage(NameId(path.c_str(), path.size())))
            FindEveryEntry(*slot);
        WFile entry;
        const std::string base = path.substr(0, path.size() - 4);
        entry.Load((base + "/ui.json").c_str());
        entry.Load((base + "/bg.bmp").c_str());
        ClosePackage(path.c_str());
    }
    std::remove(path.c_str());
    return 0;
}
