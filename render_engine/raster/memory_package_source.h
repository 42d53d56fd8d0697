// A package source over bytes in memory that it does not own: they must outlive the source (a
// module's locked resource lives as long as the module). Reading copies; nothing is written.
#pragma once

#include "render_engine/raster/package_source.h"

namespace RenderEngine {

class MemoryPackageSource final : public PackageSource {
public:
    MemoryPackageSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* out, size_t size) override;

private:
    const uint8_t* data_;
    size_t size_;
};

} // namespace RenderEngine
