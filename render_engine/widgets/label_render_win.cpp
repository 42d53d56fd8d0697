// The caption's GDI drawing: measured, sized, rotated for a font with escapement, drawn on a
// background of the transparent colour and loaded into the text texture.
#include <windows.h>

#include <cmath>

#include "base/win/unique_handle.h"
#include "base/win/window_dc.h"
#include "render_engine/widgets/label.h"
#include "render_engine/widgets/rich_text.h"

namespace RenderEngine {

namespace {

struct TextBox {
    int width, height;    // the bitmap's size
    int originX, originY; // where a rotated line starts
};

int Escapement(HFONT font)
{
    LOGFONTA description;
    if (!font || GetObjectA(font, sizeof description, &description) != sizeof description)
        return 0;
    return description.lfEscapement;
}

// The bounding box of the bitmap turned by the font's escapement (tenths of a degree); the text
// origin moves so that the turned line stays inside it.
TextBox Rotate(int width, int height, int escapement)
{
    const double angle = (3600 - escapement) * 3.14159265358979323846 / 1800;
    const double c = std::cos(angle), s = std::sin(angle);
    const int corners[3][2] = {{width, 0}, {width, height}, {0, height}};
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& corner : corners) {
        const int x = static_cast<int>(corner[0] * c - corner[1] * s);
        const int y = static_cast<int>(corner[0] * s + corner[1] * c);
        minX = x < minX ? x : minX;
        maxX = x > maxX ? x : maxX;
        minY = y < minY ? y : minY;
        maxY = y > maxY ? y : maxY;
    }
    return {maxX - minX, maxY - minY, -minX, -minY};
}

} // namespace

// Formatted or rich text into area; the rich renderer adds the line space.
void Label::DrawLines(HDC dc, RECT* area, int format)
{
    const char* text = caption_.c_str();
    const int length = static_cast<int>(caption_.size());
    if (textMode_ == kTextRich)
        DrawRichText(dc, area, text, length, format, lineSpace_);
    else
        ::DrawTextA(dc, text, length, area, static_cast<UINT>(format));
}

void Label::RenderBitmap()
{
    if (!textTexture_)
        return;
    BaseWin::WindowDC screen(nullptr);
    BaseWin::UniqueMemoryDC memory(CreateCompatibleDC(screen.Get()));
    HDC dc = memory.Get();
    const int oldSpace = SetTextCharacterExtra(dc, textSpace_);
    const int escapement = Escapement(font_);
    BaseWin::SelectedObject selectedFont(dc, font_);
    const bool oneLine = textMode_ == kTextSimple || escapement != 0;
    const char* text = caption_.c_str();
    const int length = static_cast<int>(caption_.size());

    SIZE extent = {0, 0};
    if (oneLine) {
        GetTextExtentPoint32A(dc, text, length, &extent);
    } else {
        RECT area = {0, 0, GetRect().width, GetRect().height};
        DrawLines(dc, &area, format_ | kFormatCalculate | kFormatNoClip);
        extent = {area.right, area.bottom};
    }
    const rectangle& rect = GetRect();
    TextBox box = {extent.cx + 1, extent.cy + 1, 0, 0};
    if (IsAutoSize())
        SetRect({rect.x, rect.y, box.width, box.height});
    if (oneLine) {
        box = Rotate(box.width, box.height, escapement);
        if (IsAutoSize())
            SetRect({rect.x, rect.y, box.width, box.height});
    }

    BaseWin::UniqueGdiObject<HBITMAP> bitmap(
        CreateCompatibleBitmap(screen.Get(), box.width, box.height));
    BaseWin::SelectedObject selectedBitmap(dc, bitmap.Get());
    ::SetTextColor(dc, textColor_);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, transColor_);
    RECT whole = {0, 0, box.width, box.height};
    BaseWin::UniqueGdiObject<HBRUSH> background(CreateSolidBrush(transColor_));
    FillRect(dc, &whole, background.Get());
    if (oneLine)
        TextOutA(dc, box.originX, box.originY, text, length);
    else
        DrawLines(dc, &whole, (format_ & ~kFormatCalculate) | kFormatNoClip);

    selectedFont.Restore();
    selectedBitmap.Restore();
    textTexture_->LoadFromBitmap(bitmap.Get(), transColor_);
    SetTextCharacterExtra(dc, oldSpace);
}

} // namespace RenderEngine
