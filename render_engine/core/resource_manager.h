// The loaded skin script and what is made from it: texts with macros expanded, integers, points,
// rectangles, fonts, textures, sprites and animations, each created once by name and owned here,
// and the widget hooks the factory made. It also carries the engine's log and the widget and hook
// types a script may name; the factory that builds widgets and hooks lives with the widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render_engine/core/draw_target.h"
#include "render_engine/core/drawable_cache.h"
#include "render_engine/core/engine_log.h"
#include "render_engine/core/macro_table.h"
#include "render_engine/core/script_tree.h"
#include "render_engine/core/type_registry.h"

struct HFONT__;

namespace RenderEngine {

class IResourcePackage;

class ResourceManager {
public:
    ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    // Parses a NUL-terminated script of size bytes and makes it the script; then every "String"
    // item becomes a string macro and every "Dimension" item an integer macro, in document order.
    bool LoadScript(const char* text, size_t size);
    // On CurrentManager: clears the caches and the script, then loads path through the resource
    // loader (loose file or package entry). False for an empty path or an unloadable script.
    static bool LoadScriptFile(const char* path);
    // Deletes every cached font, texture, sprite, animation and created hook. Packages and the
    // script stay.
    void ClearCaches();

    // The text of section / item / key (item and key may be null): strings and numbers decoded
    // and expanded, true "1", false "0", null "", an object its member names joined with ",", an
    // array its elements joined with ",". default_ when the section, item or key is missing.
    std::string GetScriptValue(const char* section, const char* item, const char* key,
                               const char* default_);
    // The same after expanding the three names, with an empty default.
    std::string GetSectionValue(const char* section, const char* item, const char* key);
    std::string GetWidgetValue(const char* item, const char* key);
    std::string GetHookValue(const char* item, const char* key);
    // Replaces "$NAME$" with the integer or string macro NAME and "$$" with "$"; an unknown name
    // is logged and replaced with nothing.
    std::string InternalString(const std::string& text);
    // name with its first "<<SKIN>>" marker replaced by the skin prefix.
    std::string ApplySkinPrefix(const std::string& name) const;

    // String macros on CurrentManager (nothing without one); integer macros on this manager.
    static void SetString(const char* name, const char* text);
    void SetInteger(const char* name, int32_t value);
    std::string GetString(const char* name);
    int32_t GetDimension(const char* name);
    point GetPoint(const char* name);
    rectangle GetRect(const char* name);
#ifdef _WIN32
    HFONT__* GetFont(const char* name);
#endif

    ITexture* GetTexture(const char* name)
    {
        return drawables_.GetTexture(name);
    }
    bool LoadTexture(const char* name, ITexture* texture)
    {
        return drawables_.LoadTexture(name, texture);
    }
    Sprite* GetSprite(const char* name)
    {
        return drawables_.GetSprite(name);
    }
    static constexpr int kMaxFrameSprites = DrawableCache::kMaxFrameSprites;
    Animation* GetAnimation(const char* name)
    {
        return drawables_.GetAnimation(name);
    }

    // The types the script's "Type" keys name: none until they are registered (the engine's own
    // through RegisterBuiltinTypes).
    void RegisterWidgetType(const char* type, WidgetConstructor constructor)
    {
        types_.RegisterWidgetType(type, constructor);
    }
    void RegisterHookType(const char* type, HookConstructor constructor)
    {
        types_.RegisterHookType(type, constructor);
    }
    const TypeRegistry& GetTypes() const
    {
        return types_;
    }

    // Hooks made from the script live until the caches are cleared. The manager knows no hook
    // type, so whoever makes one says how it is deleted.
    using HookDeleter = void (*)(WidgetHook*);
    void KeepHook(WidgetHook* hook, HookDeleter deleter);
    // The shared hook of a "WidgetHook" item, or null while none was kept under that name.
    WidgetHook* FindNamedHook(const std::string& name) const;
    void NameHook(const std::string& name, WidgetHook* hook);

    // Formats at most 1023 bytes and hands them to the log callback, if there is one.
    void Log(const char* functionName, int level, const char* format, ...)
#ifdef __GNUC__
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    void SetLogCallback(void* userData, LogFunction callback);
    LogFunction GetLogCallback() const
    {
        return log_.GetCallback();
    }

    // The manager owns the packages handed to it and closes them on destruction.
    void AddPackage(IResourcePackage* package);
    // How textures are made; on Windows the GDI texture, elsewhere none until one is set.
    void SetTextureConstructor(TextureConstructor constructor)
    {
        drawables_.SetTextureConstructor(constructor);
    }
    const std::string& GetScriptPath() const
    {
        return scriptPath_;
    }

private:
    void DefineSectionMacros(const char* section, bool strings);
    void ReleaseFonts();
    void FreeScript();

    std::string scriptPath_;
    ScriptTree script_;
    EngineLog log_;
    MacroTable macros_;

    std::map<std::string, HFONT__*> fonts_;
    std::map<std::string, point> points_;
    std::map<std::string, rectangle> rects_;
    DrawableCache drawables_;
    std::map<std::string, WidgetHook*> namedHooks_;
    TypeRegistry types_;
    struct KeptHook {
        WidgetHook* hook;
        HookDeleter deleter;
    };
    std::vector<KeptHook> hooks_;
    std::vector<IResourcePackage*> packages_;
};

// The manager the application made current; LoadScriptFile and SetString act on it.
extern ResourceManager* CurrentManager;

} // namespace RenderEngine
