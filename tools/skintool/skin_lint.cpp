#include "tools/skintool/skin_lint.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_layer.h"
#include "tools/skintool/skin_script.h"

namespace SkinTool {

namespace {

namespace fs = std::filesystem;
using namespace RenderEngine;

constexpr int kClean = 0;
constexpr int kFaults = 1;
constexpr int kUsage = 2;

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

} // namespace

int Lint(int argc, char** argv, int first)
{
    if (first >= argc) {
        std::fprintf(stderr, "skintool: lint needs a SCRIPT\n");
        return kUsage;
    }
    fs::path root;
    for (int i = first + 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--root" && i + 1 < argc) {
            root = argv[++i];
            continue;
        }
        std::fprintf(stderr,
                     argument == "--root" ? "skintool: --root needs a folder\n"
                                          : "skintool: lint: unknown argument '%s'\n",
                     argv[i]);
        return kUsage;
    }
    return LintScript(argv[first], root);
}

int LintScript(const fs::path& script, const fs::path& root)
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
    case SkinScript::kNoPackage: return kFaults;
    }
    ResolveAll(manager);
    return findings.errors == 0 ? kClean : kFaults;
}

} // namespace SkinTool
