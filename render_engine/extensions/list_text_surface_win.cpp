// List rows drawn with the rich-text renderer on a memory device context.
#include <windows.h>

#include "render_engine/extensions/list_text_surface.h"
#include "render_engine/widgets/bitmap_hdc.h"
#include "render_engine/widgets/rich_text.h"

namespace RenderEngine {

namespace {

class GdiListSurface : public ListTextSurface {
public:
    bool Begin(int width, int height, int fillTop, const ListTextStyle& style) override
    {
        const bool sameSize = surface_.GetWidth() == width && surface_.GetHeight() == height;
        if ((!surface_.GetBitmap() || !sameSize) &&
            !surface_.Create(width, height, style.transColor))
            return false;
        HDC dc = surface_.GetDC();
        oldFont_ = style.font ? SelectObject(dc, style.font) : nullptr;
        // An opaque output of no characters fills with the background colour.
        SetBkColor(dc, style.transColor);
        RECT area = {0, fillTop, width, height};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &area, "", 0, nullptr);
        SetTextColor(dc, style.textColor);
        SetBkMode(dc, TRANSPARENT);
        return true;
    }
    int Measure(const std::string& text, int width, int height, int format) override
    {
        RECT box = {0, 0, width, height};
        DrawRichText(surface_.GetDC(), &box, text.c_str(), static_cast<int>(text.size()),
                     format | DT_CALCRECT, 0);
        return box.bottom;
    }
    void Draw(const std::string& text, int top, int width, int height, int format) override
    {
        RECT box = {0, top, width, top + height};
        DrawRichText(surface_.GetDC(), &box, text.c_str(), static_cast<int>(text.size()),
                     format & ~DT_CALCRECT, 0);
    }
    void End() override
    {
        if (oldFont_)
            SelectObject(surface_.GetDC(), oldFont_);
        oldFont_ = nullptr;
    }
    HBITMAP GetBitmap() override { return surface_.GetBitmap(); }

private:
    BitmapHDC surface_;
    HGDIOBJ oldFont_ = nullptr;
};

} // namespace

ListTextSurface* NewListTextSurface()
{
    return new GdiListSurface;
}

} // namespace RenderEngine
