#include "render_engine/core/resource_manager.h"

#include <cstdarg>
#include <cstdio>

#include "render_engine/core/resource_loader.h"
#include "render_engine/core/resource_package.h"
#include "render_engine/core/script_values.h"

#ifdef _WIN32
#include "render_engine/core/texture.h"
#endif

namespace RenderEngine {

ResourceManager* CurrentManager = nullptr;

namespace {

#ifdef _WIN32
ITexture* NewGdiTexture()
{
    return new Texture;
}
#endif

} // namespace

ResourceManager::ResourceManager() : drawables_(*this)
{
#ifdef _WIN32
    drawables_.SetTextureConstructor(NewGdiTexture);
#endif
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
    script_.Free();
}

bool ResourceManager::LoadScript(const char* text, size_t size)
{
    if (!text || size == 0)
        return false;
    if (!script_.Parse(text)) {
        Log("RenderEngine::ResourceManager::LoadScript", kLogError, "Parse resource file error.");
        return false;
    }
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
    drawables_.Clear();
    for (const KeptHook& kept : hooks_)
        kept.deleter(kept.hook);
    hooks_.clear();
    namedHooks_.clear();
    macros_.Clear();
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
    return script_.GetValue(section, item, key, default_ ? default_ : "",
                            [this](const std::string& text) { return InternalString(text); });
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
    return macros_.Expand(text, [this, &text](const std::string& name) {
        Log("RenderEngine::ResourceManager::InternalString", kLogError,
            "Unknown macro name [%s] of [%s].", name.c_str(), text.c_str());
    });
}

std::string ResourceManager::ApplySkinPrefix(const std::string& name) const
{
    return macros_.ApplySkinPrefix(name);
}

void ResourceManager::SetString(const char* name, const char* text)
{
    if (CurrentManager && name)
        CurrentManager->macros_.SetString(name, text ? text : "");
}

void ResourceManager::SetInteger(const char* name, int32_t value)
{
    if (name)
        macros_.SetInteger(name, value);
}

std::string ResourceManager::GetString(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    std::string text;
    if (macros_.FindString(expanded, text))
        return text;
    text = GetScriptValue("String", expanded.c_str(), nullptr, "");
    macros_.SetString(expanded, text);
    return text;
}

int32_t ResourceManager::GetDimension(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    int32_t value = 0;
    if (macros_.FindInteger(expanded, value))
        return value;
    if (!ParseInt(GetScriptValue("Dimension", expanded.c_str(), nullptr, "0"), value))
        value = 0;
    macros_.SetInteger(expanded, value);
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

void ResourceManager::KeepHook(WidgetHook* hook, HookDeleter deleter)
{
    hooks_.push_back({hook, deleter});
}

WidgetHook* ResourceManager::FindNamedHook(const std::string& name) const
{
    auto found = namedHooks_.find(name);
    return found == namedHooks_.end() ? nullptr : found->second;
}

void ResourceManager::NameHook(const std::string& name, WidgetHook* hook)
{
    namedHooks_[name] = hook;
}

void ResourceManager::Log(const char* functionName, int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    log_.Write(functionName, level, format, arguments);
    va_end(arguments);
}

void ResourceManager::SetLogCallback(void* userData, LogFunction callback)
{
    log_.SetCallback(userData, callback);
}

void ResourceManager::AddPackage(IResourcePackage* package)
{
    if (package)
        packages_.push_back(package);
}

} // namespace RenderEngine
