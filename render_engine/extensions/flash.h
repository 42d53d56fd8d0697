// A widget that plays a Flash movie: its host's control renders each frame it asked to be redrawn
// into the host's surface, which is copied into a texture whose key-coloured pixels are
// transparent and drawn like a sprite. The widget is Static and passes no input to the movie.
#pragma once

#include <cstdint>
#include <string>

#include "render_engine/core/sprite.h"
#include "render_engine/widgets/widget.h"

struct HBITMAP__;

namespace RenderEngine {

class FlashHost;
class ITexture;

class Flash : public Widget {
public:
    Flash();
    // Releases the movie's sprite, texture and bitmap and destroys the host with its control.
    ~Flash() override;
    // After the common keys: "Alpha", "BkColor", "File" (which creates the host and plays the
    // movie) and "AutoPlay" (0 stops it).
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    void Draw(ITarget* target) override;
    // Polls the movie and, when the control asked to be redrawn, renders it into the texture.
    int OnUpdate(ITarget* target, int x, int y, float dt) override;
    // Also resizes the movie, which then renders again at the next update.
    void SetRect(const rectangle& rect) override;

    // The host, created at the widget's size on first use; null where there is no ActiveX.
    FlashHost* GetHost();
    Sprite* GetMovieSprite() { return &movieSprite_; }
    uint32_t GetBkColor() const { return bkColor_; }

private:
    void ReadFlashKeys(ResourceManager* manager);
    void RenderFrame();
    // Copies the host's surface into the texture through a screen-compatible bitmap.
    void CopySurfaceToTexture();
    void DeleteMovieBitmap();

    FlashHost* host_ = nullptr;
    Sprite movieSprite_;
    ITexture* movieTexture_ = nullptr;
    HBITMAP__* movieBitmap_ = nullptr;
    uint32_t bkColor_ = 0x010101; // RGB(1, 1, 1)
};

} // namespace RenderEngine
