// A package source reading an open file; it owns the file and closes it.
#pragma once

#include <cstdio>

#include "render_engine/raster/package_source.h"

namespace RenderEngine {

class FilePackageSource final : public PackageSource {
public:
    // Takes file (not null); its size is measured once, here.
    explicit FilePackageSource(FILE* file);
    FilePackageSource(const FilePackageSource&) = delete;
    FilePackageSource& operator=(const FilePackageSource&) = delete;
    ~FilePackageSource() override;

    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* out, size_t size) override;

private:
    FILE* file_;
    uint64_t size_;
};

} // namespace RenderEngine
