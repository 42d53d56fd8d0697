// Loads one named resource into memory: a loose file, or an entry of an open package. Callers make
// one on the stack per resource, Load it, read GetData()/GetSize() and let it go.
#pragma once

#include <cstddef>

#include "render_engine/raster/w_file.h"

namespace RenderEngine {

class IResourceLoader {
public:
    virtual ~IResourceLoader() = default;
    virtual bool Load(const char* name, int flags) = 0;
    virtual bool Close() = 0;
    virtual const char* GetData() = 0;
    virtual size_t GetSize() = 0;
};

class ResourceLoader : public IResourceLoader {
public:
    // A name without "/" whose last "\" separates a package path from the entry is looked up as
    // that entry: "C:\Temp\skin.tmp\input.bmp" is "input.bmp" of "C:\Temp\skin.tmp.wcg" unless
    // the loose file exists. flags is unused; callers pass 0. False when nothing was found.
    bool Load(const char* name, int flags) override;
    bool Close() override;
    // The bytes, followed by a NUL that GetSize() does not count; valid until the next Load,
    // Close or destruction. Null when nothing is loaded.
    const char* GetData() override { return reinterpret_cast<const char*>(file_.Data()); }
    size_t GetSize() override { return file_.Size(); }

private:
    WFile file_;
};

} // namespace RenderEngine
