// Where the bytes of a ".wcg" package come from: a file (FilePackageSource) or memory that lives
// as long as the package is open (MemoryPackageSource, e.g. a program's own resource). The
// package table reads a package's index and entries through this, never through a FILE directly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RenderEngine {

class PackageSource {
public:
    virtual ~PackageSource() = default;
    // The number of bytes; kUnknownSize when it cannot be told (nothing can be read then).
    virtual uint64_t Size() const = 0;
    // Copies size bytes from offset into out; false unless every one of them was there.
    virtual bool ReadAt(uint64_t offset, void* out, size_t size) = 0;

    static constexpr uint64_t kUnknownSize = UINT64_MAX;
};

} // namespace RenderEngine
