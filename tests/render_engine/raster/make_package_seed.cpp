// Writes the package reader's seed with the project's own package writer: the entries "ui.json"
// and "bg.bmp" that the fuzz target reads back.
// Usage: make_package_seed OUT.wcg
#include <cstdio>
#include <string>
#include <vector>

#include "render_engine/raster/package_writer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_package_seed OUT.wcg\n");
        return 2;
    }
    const std::vector<RenderEngine::PackageItem> items = {
        {"ui.json", R"({ "Widget": { "Main": { "Type": "Image" } } })"},
        {"bg.bmp", std::string("BM") + std::string(52, '\0')},
    };
    std::string package, error;
    if (!RenderEngine::BuildPackage(items, package, error)) {
        std::fprintf(stderr, "make_package_seed: %s\n", error.c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[1], "wb");
    bool written = out && std::fwrite(package.data(), 1, package.size(), out) == package.size();
    if (out)
        written = std::fclose(out) == 0 && written;
    return written ? 0 : 1;
}
