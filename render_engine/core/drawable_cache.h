// The textures, sprites and animations of a skin script, each made once by name from the script's
// "Texture", "Sprite" and "Animation" items and owned here until the cache is cleared.
#pragma once

#include <map>
#include <string>

namespace RenderEngine {

class Animation;
class ITexture;
class ResourceManager;
class Sprite;

using TextureConstructor = ITexture* (*)();

class DrawableCache {
public:
    // Items are read, and their names expanded, through manager.
    explicit DrawableCache(ResourceManager& manager) : manager_(manager) {}
    DrawableCache(const DrawableCache&) = delete;
    DrawableCache& operator=(const DrawableCache&) = delete;
    ~DrawableCache();

    ITexture* GetTexture(const char* name);
    bool LoadTexture(const char* name, ITexture* texture);
    Sprite* GetSprite(const char* name);
    // An animation of the sprite-list form ("Sprites" with "SpritesRange") holds at most this many
    // frames: each is a picture of its own, and a range typed with a few digits too many would
    // load pictures for hours.
    static constexpr int kMaxFrameSprites = 1000;
    Animation* GetAnimation(const char* name);
    // Deletes every texture, sprite and animation.
    void Clear();

    void SetTextureConstructor(TextureConstructor constructor) { newTexture_ = constructor; }

private:
    void LoadSprite(const std::string& name, Sprite* sprite);
    void LoadAnimation(const std::string& name, Animation* animation);
    bool LoadFrameSprites(const std::string& pattern, const std::string& range,
                          Animation* animation);

    ResourceManager& manager_;
    TextureConstructor newTexture_ = nullptr;
    std::map<std::string, ITexture*> textures_;
    std::map<std::string, Sprite*> sprites_;
    std::map<std::string, Animation*> animations_;
};

} // namespace RenderEngine
