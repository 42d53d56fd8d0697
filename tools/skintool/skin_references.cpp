/*
 * Checks a loaded skin script in two independent passes. Each parses the text again for a tree of
 * its own, because faults are placed by node offsets. The reference pass walks that tree for names
 * and asks the resource manager whether they resolve; for macros and drawable items, a rise of the
 * caller's error count during a call is the sign of failure. The installer pass builds the layer
 * and looks for the needed ids among its widgets. Both need the script loaded into the manager
 * beforehand, and text must hold the same bytes, or the positions would point elsewhere.
 */
#include "tools/skintool/skin_references.h"

#include <cctype>
#include <memory>

#include "app/control_id.h"
#include "render_engine/core/json_node.h"
#include "render_engine/core/json_reader.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/skin_factory.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_layer.h"

namespace SkinTool {

namespace {

using namespace RenderEngine;

// How a value is resolved. kSprite also accepts the name of a picture, and kWidgets is the one
// kind whose plain string is split as a list of names.
enum class Refers { kWidgetType, kHookType, kWidgets, kAnimation, kSprite, kFont, kHook };

// A key counts only within its section: "Type" names a widget type in "Widget" but a hook type in
// "WidgetHook".
struct ReferenceKey {
    const char* section;
    const char* key;
    Refers refers;
};

// The keys whose value names something else of the script, as the widgets and hooks read them
// (render_engine/widgets, render_engine/extensions).
const ReferenceKey kReferenceKeys[] = {
    {"Widget", "Type", Refers::kWidgetType},
    {"Widget", "Widgets", Refers::kWidgets},
    {"Widget", "WidgetTemplate", Refers::kWidgets},
    {"Widget", "Animation", Refers::kAnimation},
    {"Widget", "SliderAnimation", Refers::kAnimation},
    {"Widget", "NumeralSprite", Refers::kAnimation},
    {"Widget", "ScrollUpAnimation", Refers::kAnimation},
    {"Widget", "ScrollDownAnimation", Refers::kAnimation},
    {"Widget", "ScrollThumbAnimation", Refers::kAnimation},
    {"Widget", "Sprite", Refers::kSprite},
    {"Widget", "SliderSprite", Refers::kSprite},
    {"Widget", "PlusSprite", Refers::kSprite},
    {"Widget", "MinusSprite", Refers::kSprite},
    {"Widget", "PostfixSprite", Refers::kSprite},
    {"Widget", "Font", Refers::kFont},
    {"Widget", "TextFont", Refers::kFont},
    {"Widget", "Hook", Refers::kHook},
    {"Widget", "HookType", Refers::kHookType},
    {"WidgetHook", "Type", Refers::kHookType},
    {"WidgetHook", "Hook1Type", Refers::kHookType},
    {"WidgetHook", "Hook2Type", Refers::kHookType},
    {"WidgetHook", "Hook1", Refers::kHook},
    {"WidgetHook", "Hook2", Refers::kHook},
};

// Sections whose items are built once each, so that a picture that does not load is a fault of
// the item.
const char* const kDrawableSections[] = {"Texture", "Sprite", "Animation"};

// Section and key names compare without ASCII case, as the engine reads them.
bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which bytes above 0x7F become
        // where char is signed; hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// State of one reference pass. text, manager and engineErrors are references, so they must outlive
// it, and engineErrors has to be the live counter: a copy would never change during a call and no
// failed load would be noticed.
struct Walk {
    const std::string& text;
    ResourceManager& manager;
    const int& engineErrors;
    std::vector<ScriptFault> faults;

    void Fault(const JsonNode* node, const std::string& what)
    {
        faults.push_back({PositionOf(text, node->offset), what});
    }

    bool HasItem(const char* section, const std::string& name)
    {
        // The marker is handed in as the default, so getting it back means that the item does not
        // exist. An empty default could not tell that from an item without members, which reads as
        // empty too.
        const char* missing = "\x01";
        return manager.GetScriptValue(section, name.c_str(), nullptr, missing) != missing;
    }

    // Why name, given under key of item, resolves to nothing; empty when it resolves.
    std::string Unresolved(Refers refers, const std::string& name)
    {
        const TypeRegistry& types = manager.GetTypes();
        switch (refers) {
        case Refers::kWidgetType:
            return types.FindWidgetType(name) ? "" : "unknown widget type \"" + name + "\"";
        case Refers::kHookType:
            return types.FindHookType(name) ? "" : "unknown hook type \"" + name + "\"";
        // A child needs both an item and a non-empty "Type". An item that holds nothing but a
        // position, for example, exists but is still a fault.
        case Refers::kWidgets:
            if (!HasItem("Widget", name))
                return "no widget \"" + name + "\" in \"Widget\"";
            return manager.GetWidgetValue(name.c_str(), "Type").empty()
                       ? "the widget \"" + name + "\" has no \"Type\", so it is never built"
                       : "";
        case Refers::kAnimation:
            return HasItem("Animation", name) ? ""
                                              : "no animation \"" + name + "\" in \"Animation\"";
        // The picture is tried only when no "Sprite" item has the name. Here a null texture
        // decides, not the error count.
        case Refers::kSprite:
            return HasItem("Sprite", name) || manager.GetTexture(name.c_str())
                       ? ""
                       : "no sprite \"" + name + "\" in \"Sprite\", nor a picture of that name";
        case Refers::kFont:
            return HasItem("Font", name) ? "" : "no font \"" + name + "\" in \"Font\"";
        case Refers::kHook:
            return HasItem("WidgetHook", name) ? "" : "no hook \"" + name + "\" in \"WidgetHook\"";
        }
        return "";
    }

    // One named thing at node: its text decoded and its macros expanded.
    void CheckName(const JsonNode* node, Refers refers, const std::string& item, const char* key)
    {
        // A value that is no string is passed over without a fault, as is a name that is empty
        // after expansion.
        if (node->type != JsonType::String)
            return;
        const std::string name = manager.InternalString(JsonUnescape(node->text));
        if (name.empty())
            return;
        const std::string why = Unresolved(refers, name);
        if (!why.empty())
            Fault(node, "\"" + std::string(key) + "\" of \"" + item + "\": " + why);
    }

    // Looks up every reference key of the section in one item. Array elements are checked one by
    // one and a fault points at its element. A string of child widgets is split, and its faults
    // point at the whole string: with two missing children in it, two faults share one position.
    void CheckItem(const char* section, const JsonNode* label)
    {
        const JsonNode* item = label->child;
        if (!item || item->type != JsonType::Object)
            return;
        const std::string name = JsonUnescape(label->text);
        for (const ReferenceKey& reference : kReferenceKeys) {
            if (!SameName(reference.section, section))
                continue;
            const JsonNode* member = JsonFindMember(item, reference.key);
            const JsonNode* value = member ? member->child : nullptr;
            if (!value)
                continue;
            if (value->type == JsonType::Array) {
                for (const JsonNode* element = value->child; element; element = element->next)
                    CheckName(element, reference.refers, name, reference.key);
            } else if (reference.refers == Refers::kWidgets) {
                // Macros expand before the split, so one macro may stand for several names. Empty
                // pieces of the list are skipped below.
                const std::string list = manager.InternalString(JsonUnescape(value->text));
                for (const std::string& child : SplitList(list)) {
                    const std::string why =
                        child.empty() ? "" : Unresolved(reference.refers, child);
                    if (!why.empty())
                        Fault(value,
                              "\"" + std::string(reference.key) + "\" of \"" + name + "\": " + why);
                }
            } else {
                CheckName(value, reference.refers, name, reference.key);
            }
        }
    }

    // A sprite, animation or texture item built once: an error logged meanwhile is its fault.
    void BuildItem(const char* section, const JsonNode* label)
    {
        const std::string name = JsonUnescape(label->text);
        // What the getter returns is ignored; only the count before and after matters. If it goes
        // from 3 to 5, the item gets one fault, not two.
        const int before = engineErrors;
        if (SameName(section, "Texture"))
            manager.GetTexture(name.c_str());
        else if (SameName(section, "Sprite"))
            manager.GetSprite(name.c_str());
        else
            manager.GetAnimation(name.c_str());
        if (engineErrors != before)
            Fault(label, "the " + std::string(section) + " item \"" + name +
                             "\" does not load (see the engine's message above)");
    }

    // Every string value below node whose macros do not all expand.
    void CheckMacros(const JsonNode* node, bool isLabel)
    {
        // Labels are exempt from the test but not from the walk, since their values hang below
        // them. Text without a '$' has no macro and is not expanded.
        if (node->type == JsonType::String && !isLabel && node->text &&
            std::string(node->text).find('$') != std::string::npos) {
            const int before = engineErrors;
            manager.InternalString(JsonUnescape(node->text));
            if (engineErrors != before)
                Fault(node, "unknown macro in \"" + JsonUnescape(node->text) + "\"");
        }
        // The flag describes the direct children alone: children of an object are labels, while
        // array elements and the value under a label are passed false and get tested.
        const bool labels = node->type == JsonType::Object;
        for (const JsonNode* child = node->child; child; child = child->next)
            CheckMacros(child, labels);
    }
};

// Returns the label of the item, not its value, so that the offset leads to the item's name. A
// null root, a missing section and a section without a value all give null, which lets callers
// pass the root of a failed parse.
const JsonNode* FindItem(const JsonNode* root, const char* section, const std::string& name)
{
    const JsonNode* label = root ? JsonFindMember(root, section) : nullptr;
    return label && label->child ? JsonFindMember(label->child, name.c_str()) : nullptr;
}

// Parses text as the engine does; null when it does not parse (the caller has reported that).
struct ParsedScript {
    // Owned here: nodes reached through root are valid only as long as this object lives.
    JsonNode* root = nullptr;
    explicit ParsedScript(const std::string& text)
    {
        if (JsonParse(text.c_str(), &root) != JsonResult::Complete)
            root = nullptr;
    }
    ~ParsedScript()
    {
        if (root)
            JsonFree(root);
    }
    // A copy would free the same tree a second time.
    ParsedScript(const ParsedScript&) = delete;
    ParsedScript& operator=(const ParsedScript&) = delete;
};

// Gives the name plain and in macro form, so that an id named X reads "X ($X$)" and can be pasted
// into a script.
std::string IdText(int id)
{
    return std::string(ControlIdName(id)) + " ($" + ControlIdName(id) + "$)";
}

} // namespace

std::vector<ScriptFault> CheckReferences(const std::string& text, ResourceManager& manager,
                                         const int& engineErrors)
{
    ParsedScript script(text);
    Walk walk{text, manager, engineErrors, {}};
    if (!script.root || script.root->type != JsonType::Object)
        return walk.faults;
    // Macros are checked first and over the whole tree, including sections that hold no reference
    // keys. The faults are therefore not sorted by position, and one string may be reported here
    // and again as an unresolved reference.
    walk.CheckMacros(script.root, false);
    for (const JsonNode* section = script.root->child; section; section = section->next) {
        if (!section->child || section->child->type != JsonType::Object)
            continue;
        const std::string name = JsonUnescape(section->text);
        bool drawable = false;
        for (const char* kind : kDrawableSections)
            drawable = drawable || SameName(kind, name);
        // Items of a section that is neither drawable nor in the key table go through CheckItem
        // without effect, because no table row matches the section.
        for (const JsonNode* item = section->child->child; item; item = item->next) {
            if (drawable)
                walk.BuildItem(name.c_str(), item);
            else
                walk.CheckItem(name.c_str(), item);
        }
    }
    return walk.faults;
}

std::vector<ScriptFault> CheckInstallerControls(const std::string& text, ResourceManager& manager,
                                                const std::string& layerName)
{
    std::vector<ScriptFault> faults;
    ParsedScript script(text);
    const JsonNode* layerLabel = FindItem(script.root, "Widget", layerName);
    if (!layerLabel) {
        // With no item to point at, the fault is placed at the start of the script. A text that
        // does not parse ends here as well.
        faults.push_back(
            {TextPosition{1, 1},
             "no widget \"" + layerName + "\", the layer the installer builds its window from"});
        return faults;
    }
    auto layer = std::make_unique<WidgetLayer>();
    // The name has to be set before loading: the load call is given none, so this is the only link
    // to the script item.
    layer->SetName(layerName);
    layer->LoadWidgetProperties(&manager, false);
    int count = 0;
    const ScreenControls* screens = InstallerScreenControls(count);
    for (int s = 0; s < count; ++s) {
        const ScreenControls& screen = screens[s];
        // NOTHING stands for the layer itself. For another id the cast yields null both when the
        // layer has no such child and when the child cannot hold widgets.
        auto* panel = screen.panel == NOTHING
                          ? layer.get()
                          : dynamic_cast<WidgetContainer*>(layer->FindChild(screen.panel));
        if (!panel)
            continue; // the window's row reports the missing panel
        const JsonNode* label = FindItem(script.root, "Widget", panel->GetName());
        for (int c = 0; c < screen.count; ++c) {
            if (panel->FindChild(screen.controls[c]))
                continue;
            // Each missing id is a fault of its own, so several can share the position of their
            // panel's item. A panel without an item found in "Widget" falls back to the layer's
            // label, which is not null at this point.
            faults.push_back({PositionOf(text, (label ? label : layerLabel)->offset),
                              std::string(screen.screen) + " (\"" + panel->GetName() +
                                  "\") has no widget with the id " + IdText(screen.controls[c])});
        }
    }
    layer->Release();
    return faults;
}

} // namespace SkinTool
