// skintool: makes and inspects the ".wcg" skin packages the installer embeds.
//   skintool pack DIR OUT.wcg            every file under DIR, named by its path below DIR
//   skintool list PKG [NAME...]          one line per entry: id, offset, size [, name]
//   skintool list PKG --names DIR        names taken from the files under DIR
//   skintool lint SCRIPT [--root DIR]    loads a skin script (loose, or PKG.wcg/NAME) and builds
//                                        everything it defines, printing the engine's messages
//                                        as "level function: text"; textures are looked up
//                                        below DIR (default: the script's folder)
//   skintool render SCRIPT LAYER OUT.bmp [--size WxH] [--show NAME...] [--hide NAME...]
//                                        builds the layer LAYER in an off-screen view of WxH
//                                        (default: the size of the layer's background picture,
//                                        else 640x480), shows or hides the named children and
//                                        saves one composed frame as a 24-bit BMP (Windows build)
// Names are hashed as the installer sees them, in GBK. Exit codes: 0 done, 1 refused or failed
// (the message says why; an existing OUT.wcg is left as it was; lint: an error was logged),
// 2 wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "render_engine/raster/name_id.h"
#include "render_engine/raster/package_table.h"
#include "render_engine/raster/package_writer.h"
#include "tools/skintool/skin_folder.h"
#include "tools/skintool/skin_lint.h"
#include "tools/skintool/skin_render.h"
#include "tools/skintool/system_names.h"

namespace {

namespace fs = std::filesystem;
using namespace SkinTool;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage()
{
    std::fprintf(stderr, "usage: skintool pack DIR OUT.wcg\n"
                         "       skintool list PKG [NAME...]\n"
                         "       skintool list PKG --names DIR\n"
                         "       skintool lint SCRIPT [--root DIR]\n"
                         "       skintool render SCRIPT LAYER OUT.bmp [--size WxH] "
                         "[--show NAME...] [--hide NAME...]\n");
    return kUsage;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "skintool: %s\n", message.c_str());
    return kFailed;
}

bool ReadWholeFile(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes next to the target first, so that a failure never leaves a damaged package behind.
bool WriteWholeFile(const fs::path& path, const std::string& bytes, std::string& error)
{
    fs::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
            error = "cannot write " + DisplayName(partial);
            out.close();
            std::error_code ignored;
            fs::remove(partial, ignored);
            return false;
        }
    }
    std::error_code failure;
    fs::rename(partial, path, failure);
    if (failure) {
        error = "cannot replace " + DisplayName(path) + ": " + failure.message();
        fs::remove(partial, failure);
        return false;
    }
    return true;
}

int Pack(const fs::path& folder, const fs::path& output)
{
    std::vector<SkinFile> files;
    std::string error;
    if (!ListSkinFiles(folder, files, error))
        return Fail(error);
    std::vector<RenderEngine::PackageItem> items;
    for (const SkinFile& file : files) {
        RenderEngine::PackageItem item{file.name, ""};
        if (!ReadWholeFile(file.path, item.bytes))
            return Fail("cannot read " + file.display);
        items.push_back(std::move(item));
    }
    std::string package;
    if (!RenderEngine::BuildPackage(items, package, error)) {
        // The writer names entries by their GBK bytes; say it again in the tool's encoding.
        for (const SkinFile& file : files)
            if (error.find(file.name) != std::string::npos && file.name != file.display)
                error += " (" + file.display + ")";
        return Fail(error);
    }
    if (!WriteWholeFile(output, package, error))
        return Fail(error);
    std::printf("%s: %zu entries, %zu bytes\n", DisplayName(output).c_str(), files.size(),
                package.size());
    return kDone;
}

// Ids of the names to show, from the arguments or from the files of a folder.
bool CollectNames(int argc, char** argv, int first, std::map<uint32_t, std::string>& names,
                  std::string& error)
{
    if (first < argc && std::string(argv[first]) == "--names") {
        if (argc != first + 2) {
            error = "--names takes one folder";
            return false;
        }
        std::vector<SkinFile> files;
        if (!ListSkinFiles(argv[first + 1], files, error))
            return false;
        for (const SkinFile& file : files)
            names[RenderEngine::NameId(file.name)] = file.display;
        return true;
    }
    for (int i = first; i < argc; ++i) {
        std::string name;
        if (!ArgumentToSystemName(argv[i], name)) {
            error = std::string("name has no GBK form: ") + argv[i];
            return false;
        }
        if (name.size() > RenderEngine::kMaxNameLength) {
            error = std::string("name longer than 255 bytes: ") + argv[i];
            return false;
        }
        names[RenderEngine::NameId(name)] = argv[i];
    }
    return true;
}

int List(const fs::path& packagePath, int argc, char** argv, int firstName)
{
    std::map<uint32_t, std::string> names;
    std::string error;
    if (!CollectNames(argc, argv, firstName, names, error))
        return Fail(error);
    FILE* file = nullptr;
#ifdef _WIN32
    file = _wfopen(packagePath.c_str(), L"rb");
#else
    file = std::fopen(packagePath.c_str(), "rb");
#endif
    if (!file)
        return Fail("cannot open " + DisplayName(packagePath));
    uint32_t count = 0;
    RenderEngine::PackageIndexEntry* index = RenderEngine::ReadPackageIndex(file, count);
    std::fclose(file);
    if (!index)
        return Fail("not a package: " + DisplayName(packagePath));
    for (uint32_t i = 0; i < count; ++i) {
        const RenderEngine::PackageIndexEntry& entry = index[i];
        auto name = names.find(entry.id);
        std::printf("%08X %u %u%s%s\n", unsigned(entry.id), unsigned(entry.offset),
                    unsigned(entry.size), name != names.end() ? " " : "",
                    name != names.end() ? name->second.c_str() : "");
    }
    std::free(index);
    return kDone;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    std::string command = argv[1];
    if (command == "lint") {
        int result = Lint(argc, argv, 2);
        return result == kUsage ? Usage() : result;
    }
    if (command == "render") {
        int result = Render(argc, argv, 2);
        return result == kUsage ? Usage() : result;
    }
    if (command == "pack" && argc == 4)
        return Pack(argv[2], argv[3]);
    if (command == "list")
        return List(argv[2], argc, argv, 3);
    return Usage();
}
