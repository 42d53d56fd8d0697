#include "render_engine/raster/w_file.h"

#include <cstdlib>
#include <cstring>

#include "render_engine/raster/name_id.h"
#include "render_engine/raster/package_table.h"

namespace RenderEngine {

namespace {

constexpr int kVolumes = 10; // ".wcg", then ".wc1" to ".wc9"

} // namespace

void WFile::Close()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
    offset_ = 0;
}

Result WFile::ReadData(FILE* file, uint32_t size)
{
    data_ = static_cast<uint8_t*>(std::malloc(size_t(size) + 1));
    if (!data_ || std::fread(data_, 1, size, file) != size) {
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
    file_ = file;
    Result result = kReadFailed;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        // Sizes are 32-bit; anything beyond (or a folder's nonsense size) is not a resource.
        if (size >= 0 && uint64_t(size) < UINT32_MAX && std::fseek(file, 0, SEEK_SET) == 0)
            result = ReadData(file, uint32_t(size));
    }
    std::fclose(file_);
    file_ = nullptr;
    return result;
}

Result WFile::LoadEntry(const char* name)
{
    const char* slash = std::strchr(name, '/');
    if (!slash)
        return kNotFound; // the id of no name: nothing to look up
    size_t packageLength = size_t(slash - name);
    size_t entryLength = std::strlen(slash + 1);
    if (entryLength > kMaxNameLength || packageLength + 4 > kMaxNameLength)
        return kNotFound;
    uint32_t entryId = NameId(slash + 1, entryLength);

    char package[kMaxNameLength + 1];
    std::memcpy(package, name, packageLength);
    std::memcpy(package + packageLength, ".wcg", 5);
    for (int volume = 0; volume < kVolumes; ++volume) {
        if (volume > 0)
            package[packageLength + 3] = char('0' + volume);
        const PackageSlot* slot = FindPackage(NameId(package, packageLength + 4));
        if (!slot)
            return kNotFound; // volumes are opened in order, so no later one is open either
        const PackageIndexEntry* entry = FindEntry(*slot, entryId);
        if (!entry)
            continue;
        if (std::fseek(slot->file, long(entry->offset), SEEK_SET) != 0)
            return kReadFailed;
        Result result = ReadData(slot->file, entry->size);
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
    if (FILE* file = std::fopen(name, "rb"))
        return LoadPlainFile(file);
    return LoadEntry(name);
}

} // namespace RenderEngine
