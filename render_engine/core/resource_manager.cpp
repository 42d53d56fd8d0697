#include "render_engine/core/resource_manager.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "render_engine/extensions/algorism_image.h"
#include "render_engine/widgets/animation.h"
#include "render_engine/widgets/bitmap_image.h"
#include "render_engine/widgets/button.h"
#include "render_engine/widgets/custom_widget.h"
#include "render_engine/extensions/flash.h"
#include "render_engine/extensions/hook_types.h"
#include "render_engine/widgets/image.h"
#include "render_engine/core/json_reader.h"
#include "render_engine/widgets/label.h"
#include "render_engine/extensions/list_box.h"
#include "render_engine/core/resource_loader.h"
#include "render_engine/core/resource_package.h"
#include "render_engine/core/script_values.h"
#include "render_engine/extensions/slider.h"
#include "render_engine/widgets/sprite.h"
#include "render_engine/core/texture_interface.h"
#include "render_engine/widgets/widget.h"
#include "render_engine/widgets/widget_container.h"
#include "render_engine/widgets/widget_hook.h"
#include "render_engine/extensions/widget_matrix.h"

#ifdef _WIN32
#include "render_engine/core/texture.h"
#endif

namespace RenderEngine {

ResourceManager* CurrentManager = nullptr;

namespace {

const char kSkinMarker[] = "<<SKIN>>";

bool HasSkinMarker(const std::string& text)
{
    return text.find(kSkinMarker) != std::string::npos;
}

std::string ReplaceFirst(const std::string& text, const char* marker, const std::string& with)
{
    size_t at = text.find(marker);
    if (at == std::string::npos)
        return text;
    std::string result = text;
    result.replace(at, std::char_traits<char>::length(marker), with);
    return result;
}

#ifdef _WIN32
ITexture* NewGdiTexture()
{
    return new Texture;
}
#endif

// A "Sprites" pattern may hold exactly one integer conversion ("%02d") besides "%%"; anything
// else would make the formatting read arguments that are not there.
bool IsFramePattern(const std::string& pattern)
{
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        if (++i < pattern.size() && pattern[i] == '%')
            continue;
        while (i < pattern.size() && std::strchr("-+ #0", pattern[i]))
            ++i;
        while (i < pattern.size() &&
               (std::isdigit(static_cast<unsigned char>(pattern[i])) || pattern[i] == '.'))
            ++i;
        if (i >= pattern.size() || !std::strchr("diuxXo", pattern[i]))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

template <typename T> void DeleteAll(std::map<std::string, T*>& cache)
{
    for (auto& entry : cache)
        delete entry.second;
    cache.clear();
}

} // namespace

ResourceManager::ResourceManager()
{
#ifdef _WIN32
    newTexture_ = NewGdiTexture;
#endif
    RegisterWidgetType("WidgetContainer", [] { return static_cast<Widget*>(new WidgetContainer); });
    RegisterWidgetType("Image", [] { return static_cast<Widget*>(new Image); });
    RegisterWidgetType("BitmapImage", [] { return static_cast<Widget*>(new BitmapImage); });
    RegisterWidgetType("Button", [] { return static_cast<Widget*>(new Button); });
    RegisterWidgetType("CustomWidget", [] { return static_cast<Widget*>(new CustomWidget); });
    RegisterWidgetType("Label", [] { return static_cast<Widget*>(new Label); });
    RegisterWidgetType("Flash", [] { return static_cast<Widget*>(new Flash); });
    RegisterWidgetType("Slider", [] { return static_cast<Widget*>(new Slider); });
    RegisterWidgetType("AlgorismImage", [] { return static_cast<Widget*>(new AlgorismImage); });
    RegisterWidgetType("WidgetMatrix", [] { return static_cast<Widget*>(new WidgetMatrix); });
    RegisterWidgetType("ListBox", [] { return static_cast<Widget*>(new ListBox); });
    RegisterHookTypes(*this);
}

ResourceManager::~ResourceManager()
{
    ClearCaches();
    FreeScript();
    for (IResourcePackage* package : packages_) {
        if (package->IsOpen())
            package->Close();
        delete package;
    }
}

void ResourceManager::FreeScript()
{
    if (script_)
        JsonFree(script_);
    script_ = nullptr;
}

bool ResourceManager::LoadScript(const char* text, size_t size)
{
    if (!text || size == 0)
        return false;
    JsonNode* root = nullptr;
    if (JsonParse(text, &root) != JsonResult::Complete) {
        Log("RenderEngine::ResourceManager::LoadScript", kLogError, "Parse resource file error.");
        return false;
    }
    FreeScript();
    script_ = root;
    DefineSectionMacros("String", true);
    DefineSectionMacros("Dimension", false);
    return true;
}

void ResourceManager::DefineSectionMacros(const char* section, bool strings)
{
    for (const std::string& name : SplitList(GetScriptValue(section, nullptr, nullptr, ""))) {
        if (name.empty())
            continue;
        if (strings)
            GetString(name.c_str());
        else
            GetDimension(name.c_str());
    }
}

bool ResourceManager::LoadScriptFile(const char* path)
{
    ResourceManager* manager = CurrentManager;
    if (!manager)
        return false;
    manager->ClearCaches();
    manager->FreeScript();
    manager->scriptPath_ = path ? path : "";
    if (manager->scriptPath_.empty())
        return false;
    ResourceLoader loader;
    if (!loader.Load(manager->scriptPath_.c_str(), 0))
        return false;
    return manager->LoadScript(loader.GetData(), loader.GetSize());
}

void ResourceManager::ClearCaches()
{
    ReleaseFonts();
    DeleteAll(textures_);
    DeleteAll(sprites_);
    DeleteAll(animations_);
    for (WidgetHook* hook : hooks_)
        delete hook;
    hooks_.clear();
    namedHooks_.clear();
    stringMacros_.clear();
    integerMacros_.clear();
    points_.clear();
    rects_.clear();
}

#ifndef _WIN32
void ResourceManager::ReleaseFonts()
{
    fonts_.clear();
}
#endif

std::string ResourceManager::GetScriptValue(const char* section, const char* item, const char* key,
                                            const char* default_)
{
    const std::string fallback = default_ ? default_ : "";
    if (!script_ || !section)
        return fallback;
    JsonNode* label = JsonFindMember(script_, section);
    JsonNode* value = label ? label->child : nullptr;
    if (!value || value->type != JsonType::Object)
        return fallback;
    for (const char* name : {item, key}) {
        if (!name)
            break;
        if (value->type != JsonType::Object)
            return fallback;
        label = JsonFindMember(value, name);
        value = label ? label->child : nullptr;
        if (!value)
            return fallback;
    }
    auto scalarText = [this](const JsonNode* node) {
        return InternalString(JsonUnescape(node->text ? node->text : ""));
    };
    std::string result;
    switch (value->type) {
    case JsonType::String:
    case JsonType::Number: return scalarText(value);
    case JsonType::True: return "1";
    case JsonType::False: return "0";
    case JsonType::Null: return "";
    case JsonType::Object:
        for (JsonNode* member = value->child; member; member = member->next) {
            if (member != value->child)
                result += ',';
            result += scalarText(member);
        }
        return result;
    case JsonType::Array:
        for (JsonNode* element = value->child; element; element = element->next) {
            if (element != value->child)
                result += ',';
            switch (element->type) {
            case JsonType::String:
            case JsonType::Number: result += scalarText(element); break;
            case JsonType::True: result += '1'; break;
            case JsonType::False: result += '0'; break;
            case JsonType::Null: result += "[null]"; break;
            case JsonType::Object: result += "[Object]"; break;
            case JsonType::Array: result += "[Array]"; break;
            }
        }
        return result;
    }
    return fallback;
}

std::string ResourceManager::GetSectionValue(const char* section, const char* item, const char* key)
{
    auto expand = [this](const char* name, std::string& storage) -> const char* {
        if (!name)
            return nullptr;
        storage = InternalString(name);
        return storage.c_str();
    };
    std::string sectionName, itemName, keyName;
    return GetScriptValue(expand(section, sectionName), expand(item, itemName),
                          expand(key, keyName), "");
}

std::string ResourceManager::GetWidgetValue(const char* item, const char* key)
{
    return GetSectionValue("Widget", item, key);
}

std::string ResourceManager::GetHookValue(const char* item, const char* key)
{
    return GetSectionValue("WidgetHook", item, key);
}

std::string ResourceManager::InternalString(const std::string& text)
{
    if (text.find('$') == std::string::npos)
        return text;
    std::string result;
    bool inName = false;
    size_t start = 0;
    for (;;) {
        size_t dollar = text.find('$', start);
        if (dollar == std::string::npos) {
            // Also the tail after an odd '$': a lone '$' vanishes, its text stays.
            result.append(text, start, std::string::npos);
            return result;
        }
        std::string part = text.substr(start, dollar - start);
        result += inName ? ExpandMacro(part, text) : part;
        inName = !inName;
        start = dollar + 1;
    }
}

std::string ResourceManager::ExpandMacro(const std::string& name, const std::string& text)
{
    if (name.empty())
        return "$";
    auto integer = integerMacros_.find(name);
    if (integer != integerMacros_.end())
        return std::to_string(integer->second);
    std::string value;
    if (FindStringMacro(name, value))
        return value;
    Log("RenderEngine::ResourceManager::InternalString", kLogError,
        "Unknown macro name [%s] of [%s].", name.c_str(), text.c_str());
    return "";
}

// A string macro of name, or of name with its first skin marker replaced by the skin prefix.
bool ResourceManager::FindStringMacro(const std::string& name, std::string& text)
{
    auto found = stringMacros_.find(name);
    if (found == stringMacros_.end() && HasSkinMarker(name))
        found = stringMacros_.find(ApplySkinPrefix(name));
    if (found == stringMacros_.end())
        return false;
    text = found->second;
    return true;
}

std::string ResourceManager::ApplySkinPrefix(const std::string& name) const
{
    return ReplaceFirst(name, kSkinMarker, skinPrefix_);
}

void ResourceManager::SetString(const char* name, const char* text)
{
    if (CurrentManager && name)
        CurrentManager->stringMacros_[name] = text ? text : "";
}

void ResourceManager::SetInteger(const char* name, int32_t value)
{
    if (name)
        integerMacros_[name] = value;
}

std::string ResourceManager::GetString(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    std::string text;
    if (FindStringMacro(expanded, text))
        return text;
    text = GetScriptValue("String", expanded.c_str(), nullptr, "");
    stringMacros_[expanded] = text;
    return text;
}

int32_t ResourceManager::GetDimension(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    auto found = integerMacros_.find(expanded);
    if (found != integerMacros_.end())
        return found->second;
    int32_t value = 0;
    if (!ParseInt(GetScriptValue("Dimension", expanded.c_str(), nullptr, "0"), value))
        value = 0;
    integerMacros_[expanded] = value;
    return value;
}

point ResourceManager::GetPoint(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    auto found = points_.find(expanded);
    if (found != points_.end())
        return found->second;
    point value = {0, 0};
    ParsePoint(GetScriptValue("Point", expanded.c_str(), nullptr, "0,0"), value);
    points_[expanded] = value;
    return value;
}

rectangle ResourceManager::GetRect(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    auto found = rects_.find(expanded);
    if (found != rects_.end())
        return found->second;
    rectangle value = {0, 0, 0, 0};
    ParseRect(GetScriptValue("Rect", expanded.c_str(), nullptr, "0,0,0,0"), value);
    rects_[expanded] = value;
    return value;
}

ITexture* ResourceManager::GetTexture(const char* name)
{
    if (!name || !*name)
        return nullptr;
    auto found = textures_.find(name);
    if (found != textures_.end())
        return found->second;
    ITexture* texture = newTexture_ ? newTexture_() : nullptr;
    if (!LoadTexture(name, texture)) {
        delete texture;
        return nullptr;
    }
    textures_[name] = texture;
    return texture;
}

bool ResourceManager::LoadTexture(const char* name, ITexture* texture)
{
    std::string expanded = InternalString(name ? name : "");
    std::string file = GetScriptValue("Texture", expanded.c_str(), "File", "");
    if (file.empty())
        file = expanded;
    file = ApplySkinPrefix(file);
    if (texture && texture->LoadFromFile(file.c_str()))
        return true;
    if (HasSkinMarker(expanded))
        return LoadTexture(ApplySkinPrefix(expanded).c_str(), texture);
    Log("RenderEngine::ResourceManager::LoadTexture", kLogError,
        "Texture [%s] load failed, file: %s.", name ? name : "", file.c_str());
    return false;
}

Sprite* ResourceManager::GetSprite(const char* name)
{
    std::string key = name ? name : "";
    auto found = sprites_.find(key);
    if (found != sprites_.end())
        return found->second;
    Sprite* sprite = new Sprite;
    sprites_[key] = sprite;
    LoadSprite(key, sprite);
    return sprite;
}

void ResourceManager::LoadSprite(const std::string& name, Sprite* sprite)
{
    std::string expanded = ApplySkinPrefix(InternalString(name));
    const char* item = expanded.c_str();
    std::string texture = GetScriptValue("Sprite", item, "Texture", "");
    std::string textureRect = GetScriptValue("Sprite", item, "TextureRect", "");
    std::string hotspot = GetScriptValue("Sprite", item, "Hotspot", "");
    std::string alpha = GetScriptValue("Sprite", item, "Alpha", "");
    // A name that is no Sprite item shows the picture of that name.
    const std::string& picture = texture.empty() ? expanded : texture;
    if (!picture.empty())
        sprite->SetTexture(GetTexture(picture.c_str()));
    rectangle rect = sprite->GetTextureRect();
    if (!textureRect.empty()) {
        ParseRect(textureRect, rect);
        sprite->SetTextureRect(rect);
    }
    point spot = sprite->GetHotspot();
    if (!hotspot.empty()) {
        ParsePoint(hotspot, spot);
        sprite->SetHotspot(spot);
    }
    if (!alpha.empty()) {
        int32_t value = 0;
        sprite->SetAlpha(ParseInt(alpha, value) ? value : 0);
    }
}

Animation* ResourceManager::GetAnimation(const char* name)
{
    std::string key = name ? name : "";
    auto found = animations_.find(key);
    if (found != animations_.end())
        return found->second;
    Animation* animation = new Animation;
    animations_[key] = animation;
    LoadAnimation(key, animation);
    return animation;
}

void ResourceManager::LoadAnimation(const std::string& name, Animation* animation)
{
    std::string expanded = ApplySkinPrefix(InternalString(name));
    auto read = [&](const char* key) {
        return GetScriptValue("Animation", expanded.c_str(), key, "");
    };
    std::string hotspot = read("HotSpot");
    std::string alpha = read("Alpha");
    if (!hotspot.empty()) {
        point spot = animation->GetHotspot();
        ParsePoint(hotspot, spot);
        animation->SetHotspot(spot);
    }
    if (!alpha.empty()) {
        int32_t value = 0;
        animation->SetAlpha(ParseInt(alpha, value) ? value : 0);
    }
    if (!LoadFrameSprites(read("Sprites"), read("SpritesRange"), animation)) {
        animation->SetTexture(GetTexture(read("Texture").c_str()));
        std::string textureRect = read("TextureRect");
        if (!textureRect.empty()) {
            rectangle rect = animation->GetTextureRect();
            ParseRect(textureRect, rect);
            animation->SetTextureRect(rect);
        }
        // An animated texture has given its own frame count: only keys written here replace it.
        ITexture* texture = animation->GetTexture();
        const bool animated = texture && texture->IsAnimated();
        const std::string frames = read("Frames"), rowFrames = read("RowFrames");
        int32_t value = 0;
        if (!animated || !frames.empty())
            animation->SetFrameCount(ParseInt(frames, value) ? value : 0);
        if (!animated || !rowFrames.empty()) {
            const bool given = ParseInt(rowFrames, value) && value >= 1;
            animation->SetRowFrames(given ? value : animation->GetFrameCount());
        }
    }
    double fps = 0;
    if (ParseFloat(read("Fps"), fps))
        animation->SetFrameDuration(static_cast<float>(1.0 / fps));
    int32_t autoPlay = 0;
    if (ParseInt(read("AutoPlay"), autoPlay) && autoPlay != 0)
        animation->Play();
}

// The sprite-list form: "Sprites" is a printf pattern with one integer conversion, formatted with
// every number of "SpritesRange" first,last, up to kMaxFrameSprites of them.
bool ResourceManager::LoadFrameSprites(const std::string& pattern, const std::string& range,
                                       Animation* animation)
{
    point bounds = {0, 0};
    if (pattern.empty() || range.empty() || !ParsePoint(range, bounds) || bounds.y < bounds.x)
        return false;
    if (!IsFramePattern(pattern)) {
        Log("RenderEngine::ResourceManager::LoadAnimation", kLogError,
            "Sprites pattern [%s] needs exactly one integer conversion.", pattern.c_str());
        return false;
    }
    int64_t last = bounds.y;
    if (last - bounds.x >= kMaxFrameSprites) {
        last = bounds.x + kMaxFrameSprites - 1;
        Log("RenderEngine::ResourceManager::LoadAnimation", kLogError,
            "Sprites range [%s] of [%s] holds more than %d frames, loads the first %d.",
            range.c_str(), pattern.c_str(), kMaxFrameSprites, kMaxFrameSprites);
    }
    std::vector<Sprite*> frames;
    for (int64_t i = bounds.x; i <= last; ++i) {
        char name[260];
        std::snprintf(name, sizeof name, pattern.c_str(), static_cast<int>(i));
        bool cached = sprites_.count(name) != 0;
        Sprite* sprite = GetSprite(name);
        if (!cached) {
            sprite->SetHotspot(animation->GetHotspot());
            sprite->SetAlpha(animation->GetAlpha());
        }
        frames.push_back(sprite);
    }
    animation->SetFrameSprites(frames);
    return true;
}

Widget* ResourceManager::CreateWidget(const char* name, WidgetContainer* container)
{
    std::string type = GetWidgetValue(name, "Type");
    if (type.empty())
        return nullptr;
    auto constructor = widgetTypes_.find(type);
    if (constructor == widgetTypes_.end()) {
        Log("RenderEngine::ResourceManager::CreateWidget", kLogError, "Unknown Widget type : [%s]",
            type.c_str());
        return nullptr;
    }
    Widget* widget = constructor->second();
    widget->SetName(name ? name : "");
    if (container)
        container->AddChild(widget);
    widget->LoadWidgetProperties(this, false);
    return widget;
}

WidgetHook* ResourceManager::CreateWidgetHook(const char* type)
{
    auto constructor = hookTypes_.find(type ? type : "");
    if (constructor == hookTypes_.end()) {
        Log("RenderEngine::ResourceManager::CreateWidgetHook", kLogError,
            "Unknown WidgetHook type : [%s]", type ? type : "");
        return nullptr;
    }
    WidgetHook* hook = constructor->second();
    hooks_.push_back(hook);
    return hook;
}

WidgetHook* ResourceManager::GetWidgetHook(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    auto found = namedHooks_.find(expanded);
    if (found != namedHooks_.end())
        return found->second;
    std::string type = GetHookValue(expanded.c_str(), "Type");
    if (type.empty()) {
        Log("RenderEngine::ResourceManager::GetWidgetHook", kLogError,
            "Unknown WidgetHook type for [%s] item.", expanded.c_str());
        return nullptr;
    }
    WidgetHook* hook = CreateWidgetHook(type.c_str());
    if (!hook)
        return nullptr;
    hook->SetName(expanded);
    hook->LoadHookProperties(this, false);
    namedHooks_[expanded] = hook;
    return hook;
}

void ResourceManager::RegisterWidgetType(const char* type, WidgetConstructor constructor)
{
    widgetTypes_[type] = constructor;
}

void ResourceManager::RegisterHookType(const char* type, HookConstructor constructor)
{
    hookTypes_[type] = constructor;
}

void EmitLog(LogFunction callback, void* userData, const char* functionName, int level,
             const char* format, va_list arguments)
{
    if (!callback)
        return;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    callback(userData, functionName, level, text);
}

void ResourceManager::Log(const char* functionName, int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    EmitLog(logCallback_, logUserData_, functionName, level, format, arguments);
    va_end(arguments);
}

void ResourceManager::SetLogCallback(void* userData, LogFunction callback)
{
    logUserData_ = userData;
    logCallback_ = callback;
}

void ResourceManager::AddPackage(IResourcePackage* package)
{
    if (package)
        packages_.push_back(package);
}

} // namespace RenderEngine
