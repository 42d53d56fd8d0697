#include "render_engine/raster/package_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "render_engine/raster/file_package_source.h"
#include "render_engine/raster/name_id.h"

namespace RenderEngine {

namespace {

PackageSlot g_slots[kPackageSlots];

uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Every slot is searched: closing a package leaves a hole that later packages may follow.
PackageSlot* SlotWithId(uint32_t id)
{
    for (PackageSlot& slot : g_slots)
        if (slot.source && slot.id == id)
            return &slot;
    return nullptr;
}

PackageSlot* FreeSlot()
{
    for (PackageSlot& slot : g_slots)
        if (!slot.source)
            return &slot;
    return nullptr;
}

} // namespace

PackageIndexEntry* ReadPackageIndex(PackageSource& source, uint32_t& count)
{
    const uint64_t size = source.Size();
    uint8_t header[kPackageHeaderSize];
    if (size == PackageSource::kUnknownSize || !source.ReadAt(0, header, sizeof header))
        return nullptr;
    if (ReadU32(header) != kPackageMagic)
        return nullptr;
    count = ReadU32(header + 4);
    uint32_t offset = ReadU32(header + 8);
    if (uint64_t(offset) + uint64_t(count) * kIndexEntrySize > size)
        return nullptr;
    // One entry more than needed, so that an empty package still has an index to free.
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(size_t(count + 1) * kIndexEntrySize));
    if (!raw)
        return nullptr;
    if (!source.ReadAt(offset, raw, size_t(count) * kIndexEntrySize)) {
        std::free(raw);
        return nullptr;
    }
    PackageIndexEntry* index = reinterpret_cast<PackageIndexEntry*>(raw);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = raw + i * kIndexEntrySize;
        index[i] = {ReadU32(entry), ReadU32(entry + 4), ReadU32(entry + 8), ReadU32(entry + 12)};
        // An entry reaching past the end would make a read ask for as much memory as it says.
        if (uint64_t(index[i].offset) + index[i].size > size) {
            std::free(raw);
            return nullptr;
        }
    }
    return index;
}

namespace {

// Opens the package named path from the source that openSource gives, unless the name is open
// already or cannot be taken: the source is only asked for once a slot waits for it.
template <typename OpenSource> Result OpenInFreeSlot(const char* path, OpenSource openSource)
{
    size_t length = path ? std::strlen(path) : 0;
    if (!path || length > kMaxNameLength)
        return kPackageOpen;
    uint32_t id = NameId(path, length);
    if (SlotWithId(id))
        return kOk;
    PackageSlot* slot = FreeSlot();
    if (!slot)
        return kPackageOpen;
    std::unique_ptr<PackageSource> source = openSource();
    if (!source)
        return kPackageOpen;
    uint32_t count = 0;
    PackageIndexEntry* index = ReadPackageIndex(*source, count);
    if (!index)
        return kPackageHead;
    *slot = {std::move(source), index, id, count};
    return kOk;
}

} // namespace

Result OpenPackage(const char* path)
{
    return OpenInFreeSlot(path, [path]() -> std::unique_ptr<PackageSource> {
        FILE* file = std::fopen(path, "rb");
        return file ? std::make_unique<FilePackageSource>(file) : nullptr;
    });
}

Result OpenPackage(const char* path, std::unique_ptr<PackageSource> source)
{
    return OpenInFreeSlot(path, [&source] { return std::move(source); });
}

Result ClosePackage(const char* path)
{
    size_t length = path ? std::strlen(path) : 0;
    if (!path || length > kMaxNameLength)
        return kOk;
    if (PackageSlot* slot = SlotWithId(NameId(path, length))) {
        std::free(slot->index);
        *slot = {};
    }
    return kOk;
}

const PackageSlot* FindPackage(uint32_t id)
{
    return SlotWithId(id);
}

const PackageIndexEntry* FindEntry(const PackageSlot& slot, uint32_t id)
{
    if (slot.count == 0)
        return nullptr;
    uint32_t low = 0, high = slot.count - 1;
    while (low <= high) {
        uint32_t mid = low + (high - low) / 2;
        uint32_t at = slot.index[mid].id;
        if (at == id)
            return &slot.index[mid];
        if (at < id)
            low = mid + 1;
        else if (mid == 0)
            break;
        else
            high = mid - 1;
    }
    return nullptr;
}

int OpenPackageCount()
{
    int count = 0;
    for (const PackageSlot& slot : g_slots)
        count += slot.source ? 1 : 0;
    return count;
}

} // namespace RenderEngine
