#include "render_engine/raster/file_package_source.h"

#include <climits>

namespace RenderEngine {

namespace {

uint64_t MeasuredSize(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return PackageSource::kUnknownSize;
    long size = std::ftell(file);
    return size >= 0 ? uint64_t(size) : PackageSource::kUnknownSize;
}

} // namespace

FilePackageSource::FilePackageSource(FILE* file) : file_(file), size_(MeasuredSize(file)) {}

FilePackageSource::~FilePackageSource()
{
    std::fclose(file_);
}

bool FilePackageSource::ReadAt(uint64_t offset, void* out, size_t size)
{
    // fseek takes a long: an offset beyond it cannot be reached (nor held by a 32-bit index).
    if (offset > uint64_t(LONG_MAX) || std::fseek(file_, long(offset), SEEK_SET) != 0)
        return false;
    return std::fread(out, 1, size, file_) == size;
}

} // namespace RenderEngine
