// The package name hash: the 32-bit id under which a package index lists an entry, and under which
// the package table knows an open package. Case and the folder separator do not matter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace RenderEngine {

// Longer names do not fit the normalisation buffer; callers refuse them.
constexpr size_t kMaxNameLength = 255;

uint32_t NameId(const char* name, size_t length);
inline uint32_t NameId(const std::string& name)
{
    return NameId(name.data(), name.size());
}

} // namespace RenderEngine
