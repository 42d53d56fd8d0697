// skintool: makes and inspects the ".wcg" skin packages the installer embeds, checks and shows
// skin scripts, and brands built installers. "skintool --help" prints the commands.
// Names are hashed as the installer sees them, in GBK. Exit codes: 0 done, 1 refused or failed
// (the message says why; an existing OUT.wcg is left as it was; lint: an error was logged),
// 2 wrong arguments (the message names the argument).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "render_engine/raster/file_package_source.h"
#include "render_engine/raster/name_id.h"
#include "render_engine/raster/package_table.h"
#include "render_engine/raster/package_writer.h"
#include "tools/skintool/installer_brand.h"
#include "tools/skintool/skin_folder.h"
#include "tools/skintool/skin_lint.h"
#include "tools/skintool/skin_package_builder.h"
#include "tools/skintool/skin_render.h"
#include "tools/skintool/system_names.h"
#include "tools/skintool/whole_file.h"

namespace {

namespace fs = std::filesystem;
using namespace SkinTool;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kHelp[] =
    "usage: skintool pack DIR OUT.wcg\n"
    "       skintool list PKG [NAME...]\n"
    "       skintool list PKG --names DIR\n"
    "       skintool lint SCRIPT [--root DIR] [--layer NAME]\n"
    "       skintool render SCRIPT LAYER OUT.bmp [--size WxH] [--show NAME...] [--hide NAME...]\n"
    "       skintool brand IN.exe OUT.exe [--config config.ini] [--skin DIR] [--icon ICO]\n"
    "                      [--version X.Y.Z] [--company TEXT] [--product TEXT]\n"
    "                      [--description TEXT] [--unsigned]\n"
    "       skintool --help | --version\n"
    "\n"
    "pack    every file under DIR into a package, named by its path below DIR\n"
    "list    id, offset and size of every entry; names for those asked for or found in DIR\n"
    "lint    loads a skin script (loose, or PKG.wcg/NAME) as the installer does and builds\n"
    "        everything it defines, printing the engine's messages as \"level function: text\";\n"
    "        textures are looked up below DIR (default: the script's folder); every reference\n"
    "        that resolves to nothing and every widget the installer's screens need in the\n"
    "        layer NAME (default: MainLayer, when the script has it) is named with its line\n"
    "render  builds the layer LAYER off screen and saves one frame as a 24-bit BMP (Windows)\n"
    "brand   writes OUT.exe, a copy of the built installer IN.exe with another configuration\n"
    "        (UTF-8, stored in GBK; checked as the installer reads it, and refused without a\n"
    "        release key unless --unsigned), skin (linted, then packed without its build\n"
    "        scripts), icon, version or version texts (default: [App] publisher, caption and\n"
    "        version of the new configuration) (Windows)\n"
    "\n"
    "Exit codes: 0 done, 1 refused or failed, 2 wrong arguments.\n";

// A usage error: what is wrong, then the commands.
int Usage(const std::string& problem)
{
    std::fprintf(stderr, "skintool: %s\n%s", problem.c_str(), kHelp);
    return kUsage;
}

// A command's own refusal of its arguments has been printed; the commands follow it.
int UsageAfter(int result)
{
    if (result == kUsage)
        std::fputs(kHelp, stderr);
    return result;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "skintool: %s\n", message.c_str());
    return kFailed;
}

int Pack(const fs::path& folder, const fs::path& output)
{
    SkinEntries entries;
    std::string package, error;
    if (!ReadSkinEntries(folder, entries, error) || !PackSkinEntries(entries, package, error) ||
        !WriteWholeFile(output, package, error))
        return Fail(error);
    std::printf("%s: %zu entries, %zu bytes\n", DisplayName(output).c_str(), entries.items.size(),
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
    RenderEngine::FilePackageSource source(file);
    RenderEngine::PackageIndexEntry* index = RenderEngine::ReadPackageIndex(source, count);
    if (!index)
        return Fail("not a package: " + DisplayName(packagePath));
    std::map<uint32_t, std::string> missing = names;
    for (uint32_t i = 0; i < count; ++i) {
        const RenderEngine::PackageIndexEntry& entry = index[i];
        auto name = names.find(entry.id);
        std::printf("%08X %u %u%s%s\n", unsigned(entry.id), unsigned(entry.offset),
                    unsigned(entry.size), name != names.end() ? " " : "",
                    name != names.end() ? name->second.c_str() : "");
        missing.erase(entry.id);
    }
    std::free(index);
    for (const auto& name : missing)
        std::fprintf(stderr, "skintool: no entry named %s in %s\n", name.second.c_str(),
                     DisplayName(packagePath).c_str());
    return missing.empty() ? kDone : kFailed;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage("no command");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        return kDone;
    }
    if (command == "--version") {
        std::printf("skintool %s\n", SKINTOOL_VERSION);
        return kDone;
    }
    if (command == "lint")
        return UsageAfter(Lint(argc, argv, 2));
    if (command == "render")
        return UsageAfter(Render(argc, argv, 2));
    if (command == "brand")
        return UsageAfter(Brand(argc, argv, 2));
    if (command == "pack")
        return argc == 4 ? Pack(argv[2], argv[3]) : Usage("pack takes DIR OUT.wcg");
    if (command == "list")
        return argc >= 3 ? List(argv[2], argc, argv, 3) : Usage("list needs a PKG");
    return Usage("unknown command '" + command + "'");
}
