// The interface widgets draw pictures through. Off Windows the GDI types of the loading
// operations are only declared, so sprites, animations and the skin script can hold and draw
// textures in portable code (and in host tests with a texture of their own).
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <ocidl.h>
#else
#include <cstdint>
struct IPicture;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
typedef uint32_t COLORREF;
#endif

#include <cstddef>
#include <vector>

#include "render_engine/core/draw_target.h"

namespace RenderEngine {

class ITexture {
public:
    virtual ~ITexture() = default;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual bool LoadFromFile(const char* name) = 0;
    virtual bool LoadFromMemory(const void* data, size_t size) = 0;
    virtual bool LoadFromPicture(IPicture* picture, COLORREF transparent) = 0;
    virtual bool LoadFromBitmaps(HBITMAP colour, HBITMAP mask) = 0;
    virtual bool LoadFromBitmap(HBITMAP bitmap, COLORREF transparent) = 0;
    virtual bool LoadFromPlainBitmap(HBITMAP bitmap) = 0;
    virtual void DrawAlpha(DrawTarget* target, int x, int y, const rectangle& rect, int alpha) = 0;
    virtual void Draw(DrawTarget* target, int x, int y, const rectangle& rect) = 0;
    virtual bool IsAnimated() { return false; }
    virtual const std::vector<int>& GetFrameDelays() = 0;
    virtual bool SelectFrame(int index) = 0;
    virtual bool IsFresh() = 0;
    virtual void ResetDrawMarker() = 0;
};

} // namespace RenderEngine
