#include "tools/skintool/installer_brand.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "base/text/code_page_conversion.h"
#include "base/text/ini_file.h"
#include "tools/skintool/icon_file.h"
#include "tools/skintool/installer_config_check.h"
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

// Files of a skin folder that are how it is made, not what the installer reads: never packed.
const char* const kBuildScriptExtensions[] = {".sh", ".py", ".bat", ".cmd", ".ps1", ".cmake"};

struct BrandRequest {
    fs::path in, out;
    std::optional<fs::path> config, skin, icon;
    // The version information; texts in the ANSI code page, as the command line gives them.
    std::optional<std::string> version, company, product, description;
    bool allowUnsigned = false; // a configuration without a release key is taken
};

// The new resources, all made before anything is written.
struct BrandPayload {
    std::optional<std::string> config, skin;
    std::optional<IconFile> icon;
    VersionInfoChange version;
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
        if (option == "--unsigned") {
            request.allowUnsigned = true;
            continue;
        }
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
        else if (option == "--company")
            request.company = value;
        else if (option == "--product")
            request.product = value;
        else if (option == "--description")
            request.description = value;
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

// The text of an ANSI (or GBK) byte string, for the version information.
std::u16string Utf16(const std::string& bytes, UINT codePage)
{
    if (bytes.empty())
        return std::u16string();
    int length = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(length > 0 ? length : 0, L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), text.data(), length);
    return std::u16string(text.begin(), text.end());
}

// The configuration the branded program will carry (the new one, else the one it has) checked as
// the installer reads it; every problem is printed with its line.
bool CheckConfig(const BrandRequest& request, const std::string& config, std::string& error)
{
    const std::string name =
        request.config ? DisplayName(*request.config) : DisplayName(request.in) + " (its own)";
    std::vector<ConfigProblem> problems = CheckInstallerConfig(config, request.allowUnsigned);
    for (const ConfigProblem& problem : problems) {
        if (problem.line)
            std::fprintf(stderr, "skintool: %s: line %d: %s\n", name.c_str(), problem.line,
                         problem.text.c_str());
        else
            std::fprintf(stderr, "skintool: %s: %s\n", name.c_str(), problem.text.c_str());
    }
    if (problems.empty())
        return true;
    error = "the configuration " + name + " is not one the installer can run; nothing written";
    return false;
}

bool ReadEmbeddedConfig(const fs::path& program, std::string& config, std::string& error)
{
    std::error_code failure;
    if (!fs::is_regular_file(program, failure)) {
        error = "cannot read " + DisplayName(program);
        return false;
    }
    ProgramResources resources(program);
    if (!resources.IsOpen()) {
        error = DisplayName(program) + ": not a Windows program whose resources can be read";
        return false;
    }
    config = resources.Read(kDataType, resources.Find(kDataType, kConfigName));
    if (config.empty()) {
        error = DisplayName(program) + " holds no configuration (" + DisplayName(kConfigName) + ")";
        return false;
    }
    return true;
}

// The version information: what the command line says, else what the new configuration's [App]
// says (publisher, caption, version; newConfig is empty without one), the description following
// the product's name.
VersionInfoChange VersionChange(const BrandRequest& request, const IniFile& newConfig)
{
    auto pick = [&](const std::optional<std::string>& given, const char* key, UINT& codePage) {
        codePage = given ? CP_ACP : 936;
        return given ? *given : GetValue(newConfig, "App", key);
    };
    UINT codePage = 0;
    VersionInfoChange change;
    change.company = Utf16(pick(request.company, "publisher", codePage), codePage);
    const std::string product = pick(request.product, "caption", codePage);
    change.product = Utf16(product, codePage);
    if (request.description)
        change.description = Utf16(*request.description, CP_ACP);
    else if (!product.empty())
        change.description = Utf16(product + " Setup", codePage);
    uint16_t parts[4];
    const std::string version =
        request.version ? *request.version : GetValue(newConfig, "App", "version");
    if (ParseVersion(version, parts))
        change.version = version;
    return change;
}

bool IsBuildScript(const std::string& name)
{
    const std::string extension = fs::path(name).extension().string();
    for (const char* script : kBuildScriptExtensions) {
        if (_stricmp(extension.c_str(), script) == 0)
            return true;
    }
    return _stricmp(fs::path(name).filename().string().c_str(), "CMakeLists.txt") == 0;
}

// The skin folder's build scripts left out, each said.
void LeaveOutBuildScripts(SkinEntries& entries)
{
    for (size_t i = entries.items.size(); i-- > 0;) {
        if (!IsBuildScript(entries.displays[i]))
            continue;
        std::printf("skintool: %s is a build script of the skin, not packed\n",
                    entries.displays[i].c_str());
        entries.items.erase(entries.items.begin() + i);
        entries.displays.erase(entries.displays.begin() + i);
    }
}

// The skin folder linted (its screens in layer, the configuration's), its script converted to GBK
// and packed without its build scripts, as the build makes img.wcg.
bool PackSkin(const fs::path& folder, const std::string& layer, std::string& package,
              std::string& error)
{
    if (LintScript(folder / kScriptName, fs::path(), layer) != 0) {
        error = "the skin " + DisplayName(folder) + " does not pass lint; nothing written";
        return false;
    }
    SkinEntries entries;
    if (!ReadSkinEntries(folder, entries, error))
        return false;
    LeaveOutBuildScripts(entries);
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
    std::string config;
    if (request.config ? !ReadConfig(*request.config, config, error)
                       : !ReadEmbeddedConfig(request.in, config, error))
        return false;
    if (!CheckConfig(request, config, error))
        return false;
    IniFile ini;
    ParseIni(ini, config.data(), config.size(), std::string());
    if (request.config)
        payload.config = config;
    payload.version = VersionChange(request, request.config ? ini : IniFile());
    const std::string layer = GetValue(ini, "App", "layer");
    if (request.skin && !PackSkin(*request.skin, layer, payload.skin.emplace(), error))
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

bool PutVersion(const ProgramResources& program, ResourceUpdate& update,
                const VersionInfoChange& change, std::string& error)
{
    const ResourceKey key = program.Find(kVersionType, MAKEINTRESOURCEW(kVersionId));
    std::string info = program.Read(kVersionType, key);
    if (!SetVersionInfo(info, change, error))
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
    const VersionInfoChange& version = payload.version;
    const bool versionChanged = !version.version.empty() || !version.company.empty() ||
                                !version.product.empty() || !version.description.empty();
    if (versionChanged && !PutVersion(program, update, version, error))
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

std::string Ansi(const std::u16string& text)
{
    const std::wstring wide(text.begin(), text.end());
    int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string bytes(length > 0 ? length : 0, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), int(wide.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

// What the branded program's version information now says, where the brand changed it.
void ReportVersion(const VersionInfoChange& change)
{
    const std::pair<const char*, std::u16string> texts[] = {
        {"CompanyName", change.company},
        {"ProductName", change.product},
        {"FileDescription", change.description},
        {"version", std::u16string(change.version.begin(), change.version.end())}};
    for (const auto& text : texts) {
        if (!text.second.empty())
            std::printf("  %s: %s\n", text.first, Ansi(text.second).c_str());
    }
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
    ReportVersion(payload.version);
    return kWritten;
}

} // namespace SkinTool
