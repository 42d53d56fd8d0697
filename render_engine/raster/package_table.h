// The process-wide table of open ".wcg" packages (64 slots). A package is known by the NameId of
// the path it was opened under; its index is held in memory, its entries are read on demand
// through the slot's source (a file, or bytes in memory). Main thread only.
//
// Package file, little-endian: "PFDW", entry count, index offset; the entries' bytes anywhere;
// the index: per entry id (NameId of its name), offset, size, reserved 0, sorted by id.
#pragma once

#include <cstdint>
#include <memory>

#include "render_engine/raster/package_source.h"
#include "render_engine/raster/raster_types.h"

namespace RenderEngine {

constexpr int kPackageSlots = 64;
constexpr uint32_t kPackageMagic = 0x57444650; // the bytes "PFDW"
constexpr uint32_t kPackageHeaderSize = 12;
constexpr uint32_t kIndexEntrySize = 16;

struct PackageIndexEntry {
    uint32_t id;
    uint32_t offset;
    uint32_t size;
    uint32_t reserved;
};

struct PackageSlot {
    std::unique_ptr<PackageSource> source; // null while the slot is free
    PackageIndexEntry* index;
    uint32_t id;
    uint32_t count;
};

// 0, also when the path is open already (it keeps its one slot); fDAT when the file does not open,
// the path is too long or every slot is taken; fDAH when it is not a package.
Result OpenPackage(const char* path);
// The same for a package read from source under the name path (which need not be a file): 0, also
// when the name is open already (source is then dropped); fDAT when the name is too long or every
// slot is taken; fDAH when the source is not a whole package.
Result OpenPackage(const char* path, std::unique_ptr<PackageSource> source);
// Closes the package opened under path, if any; always 0.
Result ClosePackage(const char* path);

// The open package with this id, or null.
const PackageSlot* FindPackage(uint32_t id);
// Binary search of a slot's index; null when the package holds no such entry.
const PackageIndexEntry* FindEntry(const PackageSlot& slot, uint32_t id);
// The packages open now. setup.exe never asks; the tests see with it that each package closes.
int OpenPackageCount();

// Reads the header and index of the package; null when it is not a package or its index, or any
// entry, lies outside its bytes. The caller frees the index with std::free.
PackageIndexEntry* ReadPackageIndex(PackageSource& source, uint32_t& count);

} // namespace RenderEngine
