#include "render_engine/core/resource_package.h"

#include "render_engine/raster/package_table.h"

namespace RenderEngine {

ResourcePackage::~ResourcePackage()
{
    if (open_)
        ClosePackage(path_.c_str());
}

bool ResourcePackage::Open(const char* path)
{
    if (!path)
        return IsOpen();
    path_ = path;
    if (OpenPackage(path) == kOk)
        open_ = true;
    return IsOpen();
}

bool ResourcePackage::Close()
{
    open_ = false;
    ClosePackage(path_.c_str());
    return true;
}

} // namespace RenderEngine
