// The loaded skin script and everything made from it: texts with macros expanded, integers,
// points, rectangles, fonts, textures, sprites, animations, widgets and widget hooks, each created
// once by name and owned here. It also carries the engine's log callback.
#pragma once

#include <cstdarg>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render_engine/core/draw_target.h"

struct HFONT__;

namespace RenderEngine {

struct JsonNode;
class IResourcePackage;
class ITexture;
class Sprite;
class Animation;
class Widget;
class WidgetContainer;
class WidgetHook;

// Log levels the engine uses.
constexpr int kLogError = 3;
constexpr int kLogExpression = 2;

using LogFunction = int (*)(void* userData, const char* functionName, int level, const char* text);

// Formats a message (at most 1023 bytes) and hands it to callback, when there is one.
void EmitLog(LogFunction callback, void* userData, const char* functionName, int level,
             const char* format, va_list arguments);
using WidgetConstructor = Widget* (*)();
using HookConstructor = WidgetHook* (*)();
using TextureConstructor = ITexture* (*)();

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

    ITexture* GetTexture(const char* name);
    bool LoadTexture(const char* name, ITexture* texture);
    Sprite* GetSprite(const char* name);
    // An animation of the sprite-list form ("Sprites" with "SpritesRange") holds at most this many
    // frames: each is a picture of its own, and a range typed with a few digits too many would
    // load pictures for hours.
    static constexpr int kMaxFrameSprites = 1000;
    Animation* GetAnimation(const char* name);

    // The widget of the "Widget" item name, added as container's last child when one is given;
    // the container (or the caller) owns it. Null for an item without "Type" or an unknown type.
    Widget* CreateWidget(const char* name, WidgetContainer* container);
    // A new hook of type, owned by the manager.
    WidgetHook* CreateWidgetHook(const char* type);
    // The shared hook of the "WidgetHook" item name, created and loaded on first request.
    WidgetHook* GetWidgetHook(const char* name);
    void RegisterWidgetType(const char* type, WidgetConstructor constructor);
    void RegisterHookType(const char* type, HookConstructor constructor);

    // Evaluates a property expression over widget's geometry; value stays unchanged on failure.
    bool Calculate(const char* expression, Widget* widget, double& value);

    // Formats at most 1023 bytes and hands them to the log callback, if there is one.
    void Log(const char* functionName, int level, const char* format, ...)
#ifdef __GNUC__
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    void SetLogCallback(void* userData, LogFunction callback);
    LogFunction GetLogCallback() const
    {
        return logCallback_;
    }

    // The manager owns the packages handed to it and closes them on destruction.
    void AddPackage(IResourcePackage* package);
    // How textures are made; on Windows the GDI texture, elsewhere none until one is set.
    void SetTextureConstructor(TextureConstructor constructor)
    {
        newTexture_ = constructor;
    }
    const std::string& GetScriptPath() const
    {
        return scriptPath_;
    }

private:
    void DefineSectionMacros(const char* section, bool strings);
    std::string ExpandMacro(const std::string& name, const std::string& text);
    bool FindStringMacro(const std::string& name, std::string& text);
    std::string ApplySkinPrefix(const std::string& name) const;
    void LoadSprite(const std::string& name, Sprite* sprite);
    void LoadAnimation(const std::string& name, Animation* animation);
    bool LoadFrameSprites(const std::string& pattern, const std::string& range,
                          Animation* animation);
    void ReleaseFonts();
    void FreeScript();

    std::string scriptPath_;
    JsonNode* script_ = nullptr;
    void* logUserData_ = nullptr;
    LogFunction logCallback_ = nullptr;
    std::string skinPrefix_;
    TextureConstructor newTexture_ = nullptr;

    std::map<std::string, HFONT__*> fonts_;
    std::map<std::string, std::string> stringMacros_;
    std::map<std::string, int32_t> integerMacros_;
    std::map<std::string, point> points_;
    std::map<std::string, rectangle> rects_;
    std::map<std::string, ITexture*> textures_;
    std::map<std::string, Sprite*> sprites_;
    std::map<std::string, Animation*> animations_;
    std::map<std::string, WidgetHook*> namedHooks_;
    std::map<std::string, WidgetConstructor> widgetTypes_;
    std::map<std::string, HookConstructor> hookTypes_;
    std::vector<WidgetHook*> hooks_;
    std::vector<IResourcePackage*> packages_;
};

// The manager the application made current; LoadScriptFile and SetString act on it.
extern ResourceManager* CurrentManager;

} // namespace RenderEngine
