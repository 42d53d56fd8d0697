/*
 * Decodes a picture and keeps it for its size and pixels to be read. LoadFromFile fetches the
 * bytes and passes them to LoadFromMemory, which tries BMP first and then TGA, the one that sets
 * the alpha flag. Without a picture both sizes are 0.
 */
#include "render_engine/core/decoded_texture.h"

#include <cstdint>

#include "render_engine/core/resource_loader.h"
#include "render_engine/raster/w_alpha_bitmap.h"

namespace RenderEngine {

int DecodedTexture::GetWidth()
{
    return picture_ ? picture_->GetWidth() : 0;
}

int DecodedTexture::GetHeight()
{
    return picture_ ? picture_->GetHeight() : 0;
}

bool DecodedTexture::LoadFromFile(const char* name)
{
    ResourceLoader loader;
    return loader.Load(name, 0) && LoadFromMemory(loader.GetData(), loader.GetSize());
}

bool DecodedTexture::LoadFromMemory(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto plain = std::make_unique<WBitmap>();
    auto alpha = std::make_unique<WAlphaBitmap>();
    // The old picture goes before decoding starts, so a failed load leaves the texture empty.
    picture_.reset();
    hasAlpha_ = false;
    if (plain->LoadBmp(bytes, size) == kOk) {
        picture_ = std::move(plain);
    } else if (alpha->LoadTga(bytes, size) == kOk) {
        picture_ = std::move(alpha);
        hasAlpha_ = true;
    }
    return picture_ != nullptr;
}

} // namespace RenderEngine
