/*
 * Copies ranges out of borrowed memory.
 */
#include "render_engine/raster/memory_package_source.h"

#include <cstring>

namespace RenderEngine {

bool MemoryPackageSource::ReadAt(uint64_t offset, void* out, size_t size)
{
    // Tested by subtraction, since offset + size could wrap.
    if (offset > size_ || size > size_ - offset)
        return false;
    if (size)
        std::memcpy(out, data_ + offset, size);
    return true;
}

} // namespace RenderEngine
