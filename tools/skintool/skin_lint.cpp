#include "skin_lint.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "control_id.h"
#include "resource_loader.h"
#include "resource_manager.h"
#include "resource_package.h"
#include "script_values.h"
#include "system_names.h"
#include "texture_interface.h"
#include "widget.h"
#include "widget_layer.h"

#ifdef _WIN32
#include "texture.h"
#else
#include "w_alpha_bitmap.h"
#include "w_bitmap.h"
#endif

namespace SkinTool {

namespace {

namespace fs = std::filesystem;
using namespace RenderEngine;

constexpr int kClean = 0;
constexpr int kFaults = 1;
constexpr int kUsage = 2;

// Loose texture files are looked up below this folder; empty when they are package entries.
std::string textureRoot;

std::string RootedName(const char* name)
{
    std::string file = name;
    if (textureRoot.empty() || file.empty() || fs::path(file).is_absolute())
        return file;
#ifndef _WIN32
    // Script names separate folders with backslashes, which are plain bytes to this system.
    for (char& c : file) {
        if (c == '\\')
            c = '/';
    }
#endif
    return textureRoot + "/" + file;
}

#ifdef _WIN32
class LintTexture : public Texture {
public:
    bool LoadFromFile(const char* name) override
    {
        return Texture::LoadFromFile(RootedName(name).c_str());
    }
};
#else
// Without GDI only BMP and TGA pictures decode; any other picture is taken as present when its
// file loads.
class LintTexture : public ITexture {
public:
    int GetWidth() override { return width_; }
    int GetHeight() override { return height_; }
    bool LoadFromFile(const char* name) override
    {
        ResourceLoader loader;
        if (!loader.Load(RootedName(name).c_str(), 0))
            return false;
        return LoadFromMemory(loader.GetData(), loader.GetSize());
    }
    bool LoadFromMemory(const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        WBitmap plain;
        WAlphaBitmap alpha;
        if (plain.LoadBmp(bytes, size) == kOk) {
            width_ = plain.GetWidth();
            height_ = plain.GetHeight();
        } else if (alpha.LoadTga(bytes, size) == kOk) {
            width_ = alpha.GetWidth();
            height_ = alpha.GetHeight();
        }
        return true;
    }
    bool LoadFromPicture(IPicture*, COLORREF) override { return false; }
    bool LoadFromBitmaps(HBITMAP, HBITMAP) override { return false; }
    bool LoadFromBitmap(HBITMAP, COLORREF) override { return false; }
    bool LoadFromPlainBitmap(HBITMAP) override { return false; }
    void DrawAlpha(DrawTarget*, int, int, const rectangle&, int) override {}
    void Draw(DrawTarget*, int, int, const rectangle&) override {}
    const std::vector<int>& GetFrameDelays() override { return delays_; }
    bool SelectFrame(int) override { return false; }
    bool IsFresh() override { return false; }
    void ResetDrawMarker() override {}

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<int> delays_;
};
#endif

ITexture* NewLintTexture()
{
    return new LintTexture;
}

struct Findings {
    int errors = 0;
    static int Print(void* self, const char* function, int level, const char* text)
    {
        std::printf("%d %s: %s\n", level, function, text);
        if (level >= kLogError)
            ++static_cast<Findings*>(self)->errors;
        return 0;
    }
};

// Where the script lives: a loose file, or an entry of a package given as PKG.wcg/NAME.
struct ScriptPlace {
    fs::path folder;     // the loose script's folder, or the package's folder
    std::string package; // the package's file name, empty for a loose script
    std::string entry;   // the entry name inside the package
};

ScriptPlace LocateScript(const fs::path& script)
{
    ScriptPlace place;
    fs::path prefix;
    for (auto part = script.begin(); part != script.end(); ++part) {
        prefix /= *part;
        std::error_code error;
        if (prefix.extension() == ".wcg" && fs::is_regular_file(prefix, error)) {
            fs::path entry;
            for (++part; part != script.end(); ++part)
                entry /= *part;
            place.folder = prefix.parent_path();
            place.package = prefix.filename().string();
            place.entry = entry.generic_string();
            return place;
        }
    }
    place.folder = script.parent_path();
    return place;
}

// Builds every item of section once through resolve.
template <typename Resolve>
void ResolveSection(ResourceManager& manager, const char* section, Resolve resolve)
{
    for (const std::string& name :
         SplitList(manager.GetScriptValue(section, nullptr, nullptr, ""))) {
        if (!name.empty())
            resolve(name.c_str());
    }
}

// A widget item without a type is a layer the application builds itself.
void ResolveWidget(ResourceManager& manager, const char* name)
{
    std::unique_ptr<Widget> widget(manager.CreateWidget(name, nullptr));
    if (!widget && manager.GetWidgetValue(name, "Type").empty()) {
        auto* layer = new WidgetLayer;
        layer->SetName(name);
        layer->LoadWidgetProperties(&manager, false);
        widget.reset(layer);
    }
    if (widget)
        widget->Release();
}

int LintScript(const std::string& loadName, bool inPackage, const std::string& packageBase)
{
    ResourceManager manager;
    Findings findings;
    manager.SetLogCallback(&findings, Findings::Print);
    manager.SetTextureConstructor(NewLintTexture);
    CurrentManager = &manager;
    if (!ResourceManager::LoadScriptFile(loadName.c_str())) {
        CurrentManager = nullptr;
        if (findings.errors == 0)
            std::fprintf(stderr, "skintool: cannot load %s\n", loadName.c_str());
        return kFaults;
    }
    DefineControlIdMacros();
    if (inPackage)
        ResourceManager::SetString("{IMG}", packageBase.c_str());

    ResolveSection(manager, "Texture", [&](const char* name) { manager.GetTexture(name); });
#ifdef _WIN32
    ResolveSection(manager, "Font", [&](const char* name) { manager.GetFont(name); });
#endif
    ResolveSection(manager, "Sprite", [&](const char* name) { manager.GetSprite(name); });
    ResolveSection(manager, "Animation", [&](const char* name) { manager.GetAnimation(name); });
    ResolveSection(manager, "Widget", [&](const char* name) { ResolveWidget(manager, name); });
    CurrentManager = nullptr;
    return findings.errors == 0 ? kClean : kFaults;
}

} // namespace

int Lint(int argc, char** argv, int first)
{
    if (first >= argc)
        return kUsage;
    fs::path script = argv[first];
    fs::path root;
    for (int i = first + 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--root" && i + 1 < argc)
            root = argv[++i];
        else
            return kUsage;
    }
    ScriptPlace place = LocateScript(script);
    std::error_code error;
    fs::path folder = place.folder.empty() ? fs::current_path(error) : place.folder;
    if (root.empty() && place.package.empty())
        root = folder;
    textureRoot = root.empty() ? std::string() : fs::absolute(root, error).string();

    if (place.package.empty())
        return LintScript(script.string(), false, std::string());

    // Package entries are found by names relative to the package's folder.
    fs::current_path(folder, error);
    if (error) {
        std::fprintf(stderr, "skintool: cannot enter %s\n", folder.string().c_str());
        return kFaults;
    }
    ResourcePackage* package = new ResourcePackage;
    if (!package->Open(place.package.c_str())) {
        delete package;
        std::fprintf(stderr, "skintool: not a package: %s\n", place.package.c_str());
        return kFaults;
    }
    std::string base = place.package.substr(0, place.package.size() - 4);
    std::string entry;
    if (!ArgumentToSystemName(place.entry, entry)) {
        package->Close();
        delete package;
        std::fprintf(stderr, "skintool: name has no GBK form: %s\n", place.entry.c_str());
        return kFaults;
    }
    int result = LintScript(base + "/" + entry, true, base);
    package->Close();
    delete package;
    return result;
}

} // namespace SkinTool
