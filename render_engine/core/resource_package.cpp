/*
 * Opens and closes paths in the shared package table, while the object itself keeps only the last
 * path and an open flag.
 */
#include "render_engine/core/resource_package.h"

#include <memory>

#include "render_engine/raster/memory_package_source.h"
#include "render_engine/raster/package_table.h"

namespace RenderEngine {

ResourcePackage::~ResourcePackage()
{
    // Close clears the flag, so an object already closed does not close the path again here, where
    // another object may have reopened it.
    if (open_)
        ClosePackage(path_.c_str());
}

bool ResourcePackage::Open(const char* path)
{
    if (!path)
        return IsOpen();
    return Remember(path, OpenPackage(path) == kOk);
}

bool ResourcePackage::OpenInMemory(const char* path, const uint8_t* bytes, size_t size)
{
    if (!path)
        return IsOpen();
    return Remember(path,
                    OpenPackage(path, std::make_unique<MemoryPackageSource>(bytes, size)) == kOk);
}

bool ResourcePackage::Remember(const char* path, bool opened)
{
    path_ = path;
    open_ = open_ || opened;
    return IsOpen();
}

bool ResourcePackage::Close()
{
    open_ = false;
    ClosePackage(path_.c_str());
    return true;
}

} // namespace RenderEngine
