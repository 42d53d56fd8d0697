#include "tools/skintool/skin_lint.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_layer.h"
#include "tools/skintool/skin_references.h"
#include "tools/skintool/skin_script.h"

namespace SkinTool {

namespace {

namespace fs = std::filesystem;
using namespace RenderEngine;

constexpr int kClean = 0;
constexpr int kFaults = 1;
constexpr int kUsage = 2;

// The layer the shipped configuration builds the installer's window from ([App] layer).
const char kInstallerLayer[] = "MainLayer";

// The engine's messages, each printed once however often it comes.
struct Findings {
    int errors = 0;
    std::set<std::string> printed;
    static int Print(void* self, const char* function, int level, const char* text)
    {
        auto* findings = static_cast<Findings*>(self);
        const std::string line = std::to_string(level) + " " + function + ": " + text;
        if (findings->printed.insert(line).second)
            std::printf("%s\n", line.c_str());
        if (level >= kLogError)
            ++findings->errors;
        return 0;
    }
};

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
    std::unique_ptr<Widget> widget(CreateWidget(&manager, name, nullptr));
    if (!widget && manager.GetWidgetValue(name, "Type").empty()) {
        auto* layer = new WidgetLayer;
        layer->SetName(name);
        layer->LoadWidgetProperties(&manager, false);
        widget.reset(layer);
    }
    if (widget)
        widget->Release();
}

// Resolves every texture, font, sprite, animation and widget the loaded script defines.
void ResolveAll(ResourceManager& manager)
{
    ResolveSection(manager, "Texture", [&](const char* name) { manager.GetTexture(name); });
#ifdef _WIN32
    ResolveSection(manager, "Font", [&](const char* name) { manager.GetFont(name); });
#endif
    ResolveSection(manager, "Sprite", [&](const char* name) { manager.GetSprite(name); });
    ResolveSection(manager, "Animation", [&](const char* name) { manager.GetAnimation(name); });
    ResolveSection(manager, "Widget", [&](const char* name) { ResolveWidget(manager, name); });
}

// Why the script did not load: the engine's message, followed by where the text stops parsing.
void ReportNotLoaded(const SkinScript& skin, const Findings& findings)
{
    TextPosition position;
    if (skin.FindParseError(position))
        std::printf("skintool: %s: line %d, column %d: the script does not parse from here\n",
                    skin.GetLoadName().c_str(), position.line, position.column);
    else if (findings.errors == 0)
        std::fprintf(stderr, "skintool: cannot load %s\n", skin.GetLoadName().c_str());
}

void PrintFaults(const SkinScript& skin, const std::vector<ScriptFault>& faults)
{
    for (const ScriptFault& fault : faults)
        std::printf("skintool: %s: line %d, column %d: %s\n", skin.GetLoadName().c_str(),
                    fault.position.line, fault.position.column, fault.text.c_str());
}

} // namespace

int Lint(int argc, char** argv, int first)
{
    if (first >= argc) {
        std::fprintf(stderr, "skintool: lint needs a SCRIPT\n");
        return kUsage;
    }
    fs::path root;
    std::string layer;
    for (int i = first + 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--root" && i + 1 < argc) {
            root = argv[++i];
            continue;
        }
        if (argument == "--layer" && i + 1 < argc) {
            layer = argv[++i];
            continue;
        }
        if (argument == "--root" || argument == "--layer")
            std::fprintf(stderr, "skintool: %s needs a %s\n", argv[i],
                         argument == "--root" ? "folder" : "layer name");
        else
            std::fprintf(stderr, "skintool: lint: unknown argument '%s'\n", argv[i]);
        return kUsage;
    }
    return LintScript(argv[first], root, layer);
}

int LintScript(const fs::path& script, const fs::path& root, const std::string& layer)
{
    SkinScript skin; // outlives the manager, which may still read from its package
    ResourceManager manager;
    RegisterBuiltinTypes(manager);
    Findings findings;
    manager.SetLogCallback(&findings, Findings::Print);
    manager.SetTextureConstructor(NewSkinTexture);
    switch (skin.Load(script, root, manager)) {
    case SkinScript::kLoaded: break;
    case SkinScript::kNotLoaded: ReportNotLoaded(skin, findings); return kFaults;
    case SkinScript::kNoPackage:
    case SkinScript::kNotGbk: return kFaults;
    }
    std::vector<ScriptFault> faults = CheckReferences(skin.GetText(), manager, findings.errors);
    ResolveAll(manager);
    // A skin with the installer's layer is an installer skin, whose screens must be whole.
    const std::string installerLayer = layer.empty() ? kInstallerLayer : layer;
    const char* absent = "\x01";
    if (!layer.empty() ||
        manager.GetScriptValue("Widget", kInstallerLayer, nullptr, absent) != absent) {
        std::vector<ScriptFault> lacking =
            CheckInstallerControls(skin.GetText(), manager, installerLayer);
        faults.insert(faults.end(), lacking.begin(), lacking.end());
    }
    PrintFaults(skin, faults);
    return findings.errors == 0 && faults.empty() ? kClean : kFaults;
}

} // namespace SkinTool
