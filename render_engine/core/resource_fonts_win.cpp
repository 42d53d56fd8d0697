// The GDI fonts of the script's "Font" section.
#include <windows.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"

namespace RenderEngine {

namespace {

int ReadFontValue(ResourceManager* manager, const char* item, const char* key, int default_)
{
    int32_t value = default_;
    if (!ParseInt(manager->GetSectionValue("Font", item, key), value))
        return default_;
    return value;
}

} // namespace

HFONT__* ResourceManager::GetFont(const char* name)
{
    std::string expanded = InternalString(name ? name : "");
    auto found = fonts_.find(expanded);
    if (found != fonts_.end())
        return found->second;
    const char* item = expanded.c_str();
    std::string face = GetSectionValue("Font", item, "FontName");
    if (face.empty())
        face = "宋体";
    const int rotation = ReadFontValue(this, item, "Roation", 0) * 10;
    HFONT font = CreateFontA(
        ReadFontValue(this, item, "Height", 12), ReadFontValue(this, item, "Width", 0), rotation,
        rotation, ReadFontValue(this, item, "Weight", 0) * 100,
        ReadFontValue(this, item, "Italic", 0), ReadFontValue(this, item, "UnderLine", 0),
        ReadFontValue(this, item, "StrikeOut", 0), DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    fonts_[expanded] = font;
    return font;
}

void ResourceManager::ReleaseFonts()
{
    for (auto& entry : fonts_) {
        if (entry.second)
            DeleteObject(entry.second);
    }
    fonts_.clear();
}

} // namespace RenderEngine
