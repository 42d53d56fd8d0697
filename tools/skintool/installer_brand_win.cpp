#include "tools/skintool/installer_brand.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "base/text/code_page_conversion.h"
#include "tools/skintool/icon_file.h"
#include "tools/skintool/pe_signature.h"
#include "tools/skintool/program_resources_win.h"
#include "tools/skintool/skin_lint.h"
#include "tools/skintool/skin_package_builder.h"
#include "tools/skintool/system_names.h"
#include "tools/skintool/version_info.h"
#include "tools/skintool/whole_file.h"

namespace SkinTool {

namespace {

namespace fs = std::filesystem;

constexpr int kWritten = 0;
constexpr int kRefused = 1;
constexpr int kUsage = 2;

// Where the installer looks for its pieces (resources/setup.rc.in).
const wchar_t* const kDataType = L"DATA";
const wchar_t* const kConfigName = L"config.ini";
const wchar_t* const kSkinName = L"img.wcg";
// The program is built without UNICODE, so RT_ICON and its kind are the narrow forms.
const LPCWSTR kIconType = MAKEINTRESOURCEW(3);       // RT_ICON
const LPCWSTR kIconGroupType = MAKEINTRESOURCEW(14); // RT_GROUP_ICON
const LPCWSTR kVersionType = MAKEINTRESOURCEW(16);   // RT_VERSION
constexpr WORD kIconGroupId = 104;
constexpr WORD kVersionId = 1;
// The skin's script, which the build converts to GBK as it stages the skin.
const char* const kScriptName = "ui.json";

struct BrandRequest {
    fs::path in, out;
    std::optional<fs::path> config, skin, icon;
    std::optional<std::string> version;
};

// The new resources, all made before anything is written.
struct BrandPayload {
    std::optional<std::string> config, skin;
    std::optional<IconFile> icon;
};

int Refuse(const std::string& message)
{
    std::fprintf(stderr, "skintool: %s\n", message.c_str());
    return kRefused;
}

bool ParseRequest(int argc, char** argv, int first, BrandRequest& request)
{
    if (argc - first < 2 || argv[first][0] == '-' || argv[first + 1][0] == '-') {
        std::fprintf(stderr, "skintool: brand needs IN.exe OUT.exe\n");
        return false;
    }
    request.in = argv[first];
    request.out = argv[first + 1];
    for (int i = first + 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "skintool: brand: '%s' needs a value\n", argv[i]);
            return false;
        }
        const char* value = argv[++i];
        if (option == "--config")
            request.config = fs::path(value);
        else if (option == "--skin")
            request.skin = fs::path(value);
        else if (option == "--icon")
            request.icon = fs::path(value);
        else if (option == "--version")
            request.version = value;
        else {
            std::fprintf(stderr, "skintool: brand: unknown argument '%s'\n", option.c_str());
            return false;
        }
    }
    uint16_t parts[4];
    if (request.version && !ParseVersion(*request.version, parts)) {
        std::fprintf(stderr,
                     "skintool: brand: --version takes X.Y.Z (numbers up to 65535), not "
                     "'%s'\n",
                     request.version->c_str());
        return false;
    }
    return true;
}

// UTF-8 text (as kept in git) in GBK, as the installer reads it; false when a character has no
// GBK form or the text is no UTF-8.
bool Utf8ToGbk(const std::string& utf8, std::string& gbk)
{
    return Utf8TextToGbk(WithoutUtf8ByteOrderMark(utf8), gbk);
}

bool ReadConfig(const fs::path& path, std::string& config, std::string& error)
{
    std::string utf8;
    if (!ReadWholeFile(path, utf8)) {
        error = "cannot read " + DisplayName(path);
        return false;
    }
    if (!Utf8ToGbk(utf8, config)) {
        error = DisplayName(path) + " is no UTF-8 text whose every character has a GBK form";
        return false;
    }
    return true;
}

// The skin folder linted, its script converted to GBK and packed, as the build makes img.wcg.
bool PackSkin(const fs::path& folder, std::string& package, std::string& error)
{
    if (LintScript(folder / kScriptName, fs::path()) != 0) {
        error = "the skin " + DisplayName(folder) + " does not pass lint; nothing written";
        return false;
    }
    SkinEntries entries;
    if (!ReadSkinEntries(folder, entries, error))
        return false;
    for (RenderEngine::PackageItem& item : entries.items) {
        std::string gbk;
        if (item.name != kScriptName)
            continue;
        if (!Utf8ToGbk(item.bytes, gbk)) {
            error =
                "the skin's " + std::string(kScriptName) + " is no UTF-8 text in GBK characters";
            return false;
        }
        item.bytes = gbk;
    }
    return PackSkinEntries(entries, package, error);
}

bool ReadIcon(const fs::path& path, IconFile& icon, std::string& error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "cannot read " + DisplayName(path);
        return false;
    }
    if (!ParseIconFile(bytes, icon, error)) {
        error = DisplayName(path) + ": " + error;
        return false;
    }
    return true;
}

bool PreparePayload(const BrandRequest& request, BrandPayload& payload, std::string& error)
{
    if (request.config && !ReadConfig(*request.config, payload.config.emplace(), error))
        return false;
    if (request.skin && !PackSkin(*request.skin, payload.skin.emplace(), error))
        return false;
    if (request.icon && !ReadIcon(*request.icon, payload.icon.emplace(), error))
        return false;
    return true;
}

// The icon group replaced: the images of the old one removed, the new ones numbered from 1.
bool PutIcon(const ProgramResources& program, ResourceUpdate& update, const IconFile& icon)
{
    const ResourceKey group = program.Find(kIconGroupType, MAKEINTRESOURCEW(kIconGroupId));
    for (WORD id : GroupIconIds(program.Read(kIconGroupType, group))) {
        if (!update.Put(kIconType, ResourceKey{L"", id, group.language}, std::string()))
            return false;
    }
    for (size_t i = 0; i < icon.images.size(); ++i) {
        const ResourceKey image{L"", static_cast<WORD>(i + 1), group.language};
        if (!update.Put(kIconType, image, icon.images[i]))
            return false;
    }
    return update.Put(kIconGroupType, group, icon.GroupDirectory(1));
}

bool PutVersion(const ProgramResources& program, ResourceUpdate& update, const std::string& version,
                std::string& error)
{
    const ResourceKey key = program.Find(kVersionType, MAKEINTRESOURCEW(kVersionId));
    std::string info = program.Read(kVersionType, key);
    if (!SetVersionInfo(info, version, error))
        return false;
    return update.Put(kVersionType, key, info);
}

// Writes every new resource into the copy at path, in one update.
bool UpdateCopy(const BrandRequest& request, const BrandPayload& payload, const fs::path& path,
                std::string& error)
{
    ProgramResources program(request.in);
    ResourceUpdate update(path);
    if (!program.IsOpen() || !update.IsOpen()) {
        error = "cannot read the resources of " + DisplayName(request.in);
        return false;
    }
    const bool put = (!payload.config || update.Put(kDataType, program.Find(kDataType, kConfigName),
                                                    *payload.config)) &&
                     (!payload.skin ||
                      update.Put(kDataType, program.Find(kDataType, kSkinName), *payload.skin)) &&
                     (!payload.icon || PutIcon(program, update, *payload.icon));
    if (!put) {
        error = "cannot change the resources of " + DisplayName(path);
        return false;
    }
    if (request.version && !PutVersion(program, update, *request.version, error))
        return false;
    if (!update.Commit()) {
        error = "cannot write the resources of " + DisplayName(path) + " (error " +
                std::to_string(GetLastError()) + ")";
        return false;
    }
    return true;
}

// IN copied beside OUT without its signature (no longer the program's once a resource changes),
// changed there and renamed to OUT last, so that a failure leaves no OUT and IN is never touched.
bool WriteBranded(const BrandRequest& request, const BrandPayload& payload, std::string& error)
{
    std::string program;
    if (!ReadWholeFile(request.in, program)) {
        error = "cannot read " + DisplayName(request.in);
        return false;
    }
    if (!RemoveSignature(program, error)) {
        error = DisplayName(request.in) + ": " + error;
        return false;
    }
    const fs::path partial = PartialName(request.out);
    std::error_code ignored;
    if (!WriteWholeFile(partial, program, error) || !UpdateCopy(request, payload, partial, error) ||
        !MoveFileExW(partial.c_str(), request.out.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        if (error.empty())
            error = "cannot replace " + DisplayName(request.out);
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

} // namespace

int Brand(int argc, char** argv, int first)
{
    BrandRequest request;
    if (!ParseRequest(argc, argv, first, request))
        return kUsage;
    BrandPayload payload;
    std::string error;
    if (!PreparePayload(request, payload, error) || !WriteBranded(request, payload, error))
        return Refuse(error);
    std::printf("%s: branded from %s\n", DisplayName(request.out).c_str(),
                DisplayName(request.in).c_str());
    return kWritten;
}

} // namespace SkinTool
