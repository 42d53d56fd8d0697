// Reads a named resource whole: a plain file when the name opens as one, else an entry of an open
// package. "C:\Temp\skin.tmp/bg.bmp" is entry "bg.bmp" of the package opened as
// "C:\Temp\skin.tmp.wcg", or of its further volumes ".wc1" to ".wc9".
#pragma once

#include <cstdint>
#include <cstdio>

#include "render_engine/raster/package_source.h"
#include "render_engine/raster/raster_types.h"

namespace RenderEngine {

class WFile {
public:
    WFile() = default;
    WFile(const WFile&) = delete;
    WFile& operator=(const WFile&) = delete;
    ~WFile() { Close(); }

    // 0 with the bytes in Data(); fOPN when neither a file nor an open package holds the name,
    // fRED when reading fails. Any earlier data is gone either way.
    Result Load(const char* name);
    void Close();

    // The bytes, followed by one NUL that Size() does not count; null when nothing is loaded.
    const uint8_t* Data() const { return data_; }
    uint32_t Size() const { return size_; }
    // Where the bytes started inside their package; 0 for a plain file.
    uint32_t Offset() const { return offset_; }

private:
    Result LoadPlainFile(FILE* file);
    Result LoadEntry(const char* name);
    Result ReadData(PackageSource& source, uint32_t offset, uint32_t size);

    uint8_t* data_ = nullptr;
    uint32_t offset_ = 0;
    uint32_t size_ = 0;
};

} // namespace RenderEngine
