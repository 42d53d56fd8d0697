// The rich-text layout on a GDI device context: one font per style combination, made from the
// context's current font on first use and deleted when the call ends.
#include <windows.h>

#include "base/win/unique_handle.h"
#include "render_engine/widgets/rich_text.h"

namespace RenderEngine {

namespace {

class GdiRichDevice : public RichTextDevice {
public:
    explicit GdiRichDevice(HDC dc)
        : dc_(dc), baseFont_(static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT)))
    {
    }
    GdiRichDevice(const GdiRichDevice&) = delete;
    GdiRichDevice& operator=(const GdiRichDevice&) = delete;

    int BaseLineHeight() override
    {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc_, "\xC5\x79", 2, &size);
        return size.cy;
    }
    void SelectStyle(int style) override
    {
        if (HFONT font = FontOf(style))
            SelectObject(dc_, font);
    }
    int MeasureWidth(const char* text, int length) override
    {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc_, text, length, &size);
        return size.cx;
    }
    void DrawWord(const char* text, int length, const RichRect& rect, int format) override
    {
        RECT area = {rect.left, rect.top, rect.right, rect.bottom};
        DrawTextA(dc_, text, length, &area, static_cast<UINT>(format));
    }
    uint32_t GetTextColour() override { return ::GetTextColor(dc_); }
    void SetTextColour(uint32_t colour) override { ::SetTextColor(dc_, colour); }

private:
    // The plain style is the context's own font; the others are made from it on first use.
    HFONT FontOf(int style)
    {
        if (style == 0)
            return baseFont_;
        if (!styledFonts_[style])
            styledFonts_[style].Reset(MakeFont(style));
        return styledFonts_[style].Get();
    }

    HFONT MakeFont(int style)
    {
        LOGFONTA description;
        if (!baseFont_ ||
            GetObjectA(baseFont_, sizeof description, &description) != sizeof description)
            return nullptr;
        description.lfWeight = (style & kRichBold) ? FW_BOLD : FW_NORMAL;
        description.lfItalic = (style & kRichItalic) ? TRUE : FALSE;
        description.lfUnderline = (style & kRichUnderline) ? TRUE : FALSE;
        if (style & (kRichSuperscript | kRichSubscript))
            description.lfHeight = description.lfHeight * 7 / 10;
        return CreateFontIndirectA(&description);
    }

    HDC dc_;
    HFONT baseFont_;                                               // the context's, not ours
    BaseWin::UniqueGdiObject<HFONT> styledFonts_[kRichStyleCount]; // the plain one stays empty
};

} // namespace

int DrawRichText(HDC dc, RECT* rect, const char* text, int length, int format, int lineSpace)
{
    if (!dc || !text)
        return 0;
    RichBox box = {0, 0, 0};
    if (rect) {
        box = {rect->left, rect->top, rect->right - rect->left};
    } else {
        POINT position = {0, 0};
        GetCurrentPositionEx(dc, &position);
        box = {position.x, position.y, GetDeviceCaps(dc, HORZRES) - position.x};
    }
    const int saved = SaveDC(dc);
    RichLayout layout;
    {
        GdiRichDevice device(dc);
        layout = LayoutRichText(device, box, text, length, format, lineSpace);
        // The styled fonts may only be deleted once the base font is selected again.
        RestoreDC(dc, saved);
    }
    if ((format & kRichCalculate) && rect) {
        rect->right = box.left + layout.maxX;
        const int lastBottom = layout.lastLineTop + layout.lineHeight;
        rect->bottom = box.top < 0 ? box.top - lastBottom : box.top + lastBottom;
    }
    return layout.lastLineTop;
}

} // namespace RenderEngine
