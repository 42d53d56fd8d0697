// Small files for the package and loader tests, written into the test's working folder.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "render_engine/raster/package_writer.h"

namespace RasterTest {

// Mode "wb" replaces a file of the same name. A failed open returns from this function alone, so
// the caller runs on without the file.
inline void WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A missing file gives an empty string, just as an empty file does, so callers must check for it
// themselves.
inline std::string ReadFile(const std::string& path)
{
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

inline void WritePackage(const std::string& path,
                         const std::vector<RenderEngine::PackageItem>& items)
{
    std::string package, error;
    // A package that cannot be built returns here, before anything is written.
    ASSERT_TRUE(RenderEngine::BuildPackage(items, package, error)) << error;
    WriteFile(path, package);
}

} // namespace RasterTest
