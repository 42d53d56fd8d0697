/*
 * Loads a named resource into one heap buffer that the object owns. Load discards the previous
 * bytes, tries the name as a disk file and otherwise looks it up in the open packages. Both routes
 * fill the buffer through ReadData, so a pointer from Data() is good until the next Load or Close.
 */
#include "render_engine/raster/w_file.h"

#include <cstdlib>
#include <cstring>

#include "render_engine/raster/file_package_source.h"
#include "render_engine/raster/name_id.h"
#include "render_engine/raster/package_table.h"

namespace RenderEngine {

namespace {

constexpr int kVolumes = 10; // ".wcg", then ".wc1" to ".wc9"

} // namespace

void WFile::Close()
{
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    offset_ = 0;
}

Result WFile::ReadData(PackageSource& source, uint32_t offset, uint32_t size)
{
    data_ = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
    // On failure the object stays empty: the buffer is freed, and size_ is still 0 from the Close
    // in Load.
    if (!data_ || !source.ReadAt(offset, data_, size)) {
        std::free(data_);
        data_ = nullptr;
        return kReadFailed;
    }
    data_[size] = 0;
    size_ = size;
    return kOk;
}

Result WFile::LoadPlainFile(FILE* file)
{
    FilePackageSource source(file);
    // Sizes are 32-bit; anything beyond (or a folder's nonsense size) is not a resource.
    if (source.Size() >= UINT32_MAX)
        return kReadFailed;
    return ReadData(source, 0, uint32_t(source.Size()));
}

Result WFile::LoadEntry(const char* name)
{
    // The first slash divides the name, so "skin/a/b.bmp" means entry "a/b.bmp" of package "skin".
    // Backslashes do not divide it.
    const char* slash = std::strchr(name, '/');
    if (!slash)
        return kNotFound; // the id of no name: nothing to look up
    size_t packageLength = size_t(slash - name);
    size_t entryLength = std::strlen(slash + 1);
    // The 4 leaves room for the extension; together with the extra byte of the buffer below, the
    // longest accepted name still fits with its NUL.
    if (entryLength > kMaxNameLength || packageLength + 4 > kMaxNameLength)
        return kNotFound;
    uint32_t entryId = NameId(slash + 1, entryLength);

    char package[kMaxNameLength + 1];
    std::memcpy(package, name, packageLength);
    std::memcpy(package + packageLength, ".wcg", 5);
    for (int volume = 0; volume < kVolumes; ++volume) {
        // Replaces the extension's last letter, turning ".wcg" into ".wc1" for volume 1.
        if (volume > 0)
            package[packageLength + 3] = char('0' + volume);
        const PackageSlot* slot = FindPackage(NameId(package, packageLength + 4));
        if (!slot)
            return kNotFound; // volumes are opened in order, so no later one is open either
        // The first volume that holds the id decides the result; if reading it fails, later
        // volumes are not tried.
        const PackageIndexEntry* entry = FindEntry(*slot, entryId);
        if (!entry)
            continue;
        Result result = ReadData(*slot->source, entry->offset, entry->size);
        if (result == kOk)
            offset_ = entry->offset;
        return result;
    }
    return kNotFound;
}

Result WFile::Load(const char* name)
{
    Close();
    if (!name)
        return kNotFound;
    // The disk comes first, so a file that opens under the full name hides a package entry of that
    // name.
    if (FILE* file = std::fopen(name, "rb"))
        return LoadPlainFile(file);
    return LoadEntry(name);
}

} // namespace RenderEngine
