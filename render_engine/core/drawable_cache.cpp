/*
 * Builds textures, sprites and animations from script items on first request and returns the same
 * object for that name afterwards. Requests cascade: an animation asks for sprites or a texture
 * and a sprite asks for a texture, so one call may fill all three maps. The maps own their
 * objects, and the pointers handed out end with Clear or the destructor. A sprite or animation is
 * made even when its script item is missing, while a texture that fails to load gives null and is
 * not remembered. The texture constructor has to be set before the first lookup, as no texture
 * loads without it.
 */
#include "render_engine/core/drawable_cache.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "render_engine/core/animation.h"
#include "render_engine/core/macro_table.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/core/sprite.h"
#include "render_engine/core/texture_interface.h"

namespace RenderEngine {

namespace {

// A "Sprites" pattern may hold exactly one integer conversion ("%02d") besides "%%"; anything
// else would make the formatting read arguments that are not there.
bool IsFramePattern(const std::string& pattern)
{
    // Each round passes one conversion: flags, width and precision, then the type letter.
    // "walk%02d" counts one and passes, "%d_%d" counts two and is refused.
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        // "%%" is consumed here as plain text; a lone % at the end runs i to the size and fails
        // the check below.
        if (++i < pattern.size() && pattern[i] == '%')
            continue;
        while (i < pattern.size() && std::strchr("-+ #0", pattern[i]))
            ++i;
        while (i < pattern.size() &&
               (std::isdigit(static_cast<unsigned char>(pattern[i])) || pattern[i] == '.'))
            ++i;
        // Length modifiers and * fail here too ("%ld", "%*d"), because the caller passes exactly
        // one plain int.
        if (i >= pattern.size() || !std::strchr("diuxXo", pattern[i]))
            return false;
        ++conversions;
    }
    return conversions == 1;
}

// Empties the map after deleting, so that no later lookup can find a dead pointer.
template <typename T> void DeleteAll(std::map<std::string, T*>& cache)
{
    for (auto& entry : cache)
        delete entry.second;
    cache.clear();
}

} // namespace

DrawableCache::~DrawableCache()
{
    Clear();
}

void DrawableCache::Clear()
{
    DeleteAll(textures_);
    DeleteAll(sprites_);
    DeleteAll(animations_);
}

// Keyed by the name as passed, before any expansion, so two spellings of one picture make two
// textures. A failed load is tried, and logged, again at the next request.
ITexture* DrawableCache::GetTexture(const char* name)
{
    if (!name || !*name)
        return nullptr;
    auto found = textures_.find(name);
    if (found != textures_.end())
        return found->second;
    // Without a constructor this is null, which LoadTexture refuses and delete ignores.
    ITexture* texture = newTexture_ ? newTexture_() : nullptr;
    if (!LoadTexture(name, texture)) {
        delete texture;
        return nullptr;
    }
    textures_[name] = texture;
    return texture;
}

// The name is first looked up as a "Texture" item for its File; without one the name itself is the
// file.
bool DrawableCache::LoadTexture(const char* name, ITexture* texture)
{
    std::string expanded = manager_.InternalString(name ? name : "");
    std::string file = manager_.GetScriptValue("Texture", expanded.c_str(), "File", "");
    if (file.empty())
        file = expanded;
    file = manager_.ApplySkinPrefix(file);
    if (texture && texture->LoadFromFile(file.c_str()))
        return true;
    // Second try, with the skin prefix applied to the name before the item lookup rather than only
    // to the file. The recursion ends once the name holds no skin marker.
    if (MacroTable::HasSkinMarker(expanded))
        return LoadTexture(manager_.ApplySkinPrefix(expanded).c_str(), texture);
    // Only the innermost call gets here, so a name that was retried is logged once, in its
    // prefixed form.
    manager_.Log("RenderEngine::ResourceManager::LoadTexture", kLogError,
                 "Texture [%s] load failed, file: %s.", name ? name : "", file.c_str());
    return false;
}

// Does not return null: an unknown name gives a sprite with whatever LoadSprite could set. A null
// name shares the entry of "".
Sprite* DrawableCache::GetSprite(const char* name)
{
    std::string key = name ? name : "";
    auto found = sprites_.find(key);
    if (found != sprites_.end())
        return found->second;
    Sprite* sprite = new Sprite;
    // Stored before loading, so the map already owns the sprite if LoadSprite throws.
    sprites_[key] = sprite;
    LoadSprite(key, sprite);
    return sprite;
}

void DrawableCache::LoadSprite(const std::string& name, Sprite* sprite)
{
    std::string expanded = manager_.ApplySkinPrefix(manager_.InternalString(name));
    const char* item = expanded.c_str();
    std::string texture = manager_.GetScriptValue("Sprite", item, "Texture", "");
    std::string textureRect = manager_.GetScriptValue("Sprite", item, "TextureRect", "");
    std::string hotspot = manager_.GetScriptValue("Sprite", item, "Hotspot", "");
    std::string alpha = manager_.GetScriptValue("Sprite", item, "Alpha", "");
    // A name that is no Sprite item shows the picture of that name.
    const std::string& picture = texture.empty() ? expanded : texture;
    if (!picture.empty())
        sprite->SetTexture(GetTexture(picture.c_str()));
    // ParseRect starts from the sprite's present rectangle, which also stays in place when the
    // item has no TextureRect.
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
        // An Alpha that does not parse sets 0; a missing one leaves the sprite's own value.
        sprite->SetAlpha(ParseInt(alpha, value) ? value : 0);
    }
}

// Works as GetSprite does; the frames of the sprite-list form are owned by sprites_, not by the
// animation.
Animation* DrawableCache::GetAnimation(const char* name)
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

void DrawableCache::LoadAnimation(const std::string& name, Animation* animation)
{
    std::string expanded = manager_.ApplySkinPrefix(manager_.InternalString(name));
    auto read = [&](const char* key) {
        return manager_.GetScriptValue("Animation", expanded.c_str(), key, "");
    };
    // Hotspot and alpha have to be set before LoadFrameSprites runs, as it copies both from the
    // animation to the sprites it creates.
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
    // The sprite-list form has precedence. When its keys are missing or refused, the animation
    // falls back to one texture holding all frames.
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
        // Needs the frame count set just above: a RowFrames that is missing or below 1 becomes the
        // whole count, one single row. Frames 8 with RowFrames 4 stays 4 per row, with RowFrames 0
        // it becomes 8.
        if (!animated || !rowFrames.empty()) {
            const bool given = ParseInt(rowFrames, value) && value >= 1;
            animation->SetRowFrames(given ? value : animation->GetFrameCount());
        }
    }
    double fps = 0;
    // Seconds per frame: Fps 25 gives 0.04. An Fps that does not parse leaves the animation's own
    // duration.
    if (ParseFloat(read("Fps"), fps))
        animation->SetFrameDuration(static_cast<float>(1.0 / fps));
    // Comes last, so that playing starts with frames and duration in place.
    int32_t autoPlay = 0;
    if (ParseInt(read("AutoPlay"), autoPlay) && autoPlay != 0)
        animation->Play();
}

// The sprite-list form: "Sprites" is a printf pattern with one integer conversion, formatted with
// every number of "SpritesRange" first,last, up to kMaxFrameSprites of them.
bool DrawableCache::LoadFrameSprites(const std::string& pattern, const std::string& range,
                                     Animation* animation)
{
    // ParsePoint serves to read the pair: x is the first number, y the last. "3,3" is one frame,
    // "5,2" is refused.
    point bounds = {0, 0};
    if (pattern.empty() || range.empty() || !ParsePoint(range, bounds) || bounds.y < bounds.x)
        return false;
    if (!IsFramePattern(pattern)) {
        manager_.Log("RenderEngine::ResourceManager::LoadAnimation", kLogError,
                     "Sprites pattern [%s] needs exactly one integer conversion.", pattern.c_str());
        return false;
    }
    // 64 bits, because the difference of two int32_t bounds can exceed 32 bits.
    int64_t last = bounds.y;
    // Both ends count, hence >=: 0,999 is exactly 1000 frames and passes, while 1,5000 is cut to 1
    // to 1000.
    if (last - bounds.x >= kMaxFrameSprites) {
        last = bounds.x + kMaxFrameSprites - 1;
        manager_.Log("RenderEngine::ResourceManager::LoadAnimation", kLogError,
                     "Sprites range [%s] of [%s] holds more than %d frames, loads the first %d.",
                     range.c_str(), pattern.c_str(), kMaxFrameSprites, kMaxFrameSprites);
    }
    std::vector<Sprite*> frames;
    for (int64_t i = bounds.x; i <= last; ++i) {
        char name[260];
        std::snprintf(name, sizeof name, pattern.c_str(), static_cast<int>(i));
        // Has to be asked before GetSprite, which adds the entry. Only a sprite made here takes
        // the animation's hotspot and alpha, over any its own item gave; one already cached may be
        // in use elsewhere and keeps its values.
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

} // namespace RenderEngine
