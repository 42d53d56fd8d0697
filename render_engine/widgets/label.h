// A caption drawn once with GDI into an off-screen bitmap whenever the text or one of its
// attributes changes; the bitmap becomes a texture whose background colour is transparent, and
// every frame only draws that texture. A label is an image, so it may show a sprite behind its
// text.
#pragma once

#include <string>

#include "render_engine/core/texture_interface.h"
#include "render_engine/widgets/image.h"

struct HFONT__;
struct HDC__;
struct tagRECT;

namespace RenderEngine {

// How the caption is laid out.
enum TextMode { kTextSimple = 0, kTextFormatted = 1, kTextRich = 2 };

// Text drawing flags with the values of the system's formatted text drawing.
enum TextFormat : int {
    kFormatCentre = 0x1,
    kFormatRight = 0x2,
    kFormatVerticalCentre = 0x4,
    kFormatBottom = 0x8,
    kFormatWordBreak = 0x10,
    kFormatSingleLine = 0x20,
    kFormatCalculate = 0x400,
    kFormatNoClip = 0x100,
};

class Label : public Image {
public:
    Label();
    ~Label() override;
    // After the image and common keys: "AutoSize", "SimpleString", "HtmlString", "Color",
    // "TransColor", "Format", "Font", "TextSpace", "LineSpace", "Caption", "TextOffset".
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    void Draw(ITarget* target) override;
    void SetAutoSize(bool on) override;

    // Renders only when the text differs from the caption.
    void SetCaption(const std::string& text);
    const std::string& GetCaption() const { return caption_; }
    // Draws the caption into a new bitmap and loads it into the text texture.
    void Render();

    void SetTextColor(COLORREF colour) { Change(textColor_, colour); }
    void SetTransColor(COLORREF colour) { Change(transColor_, colour); }
    void SetFormat(int format) { Change(format_, format); }
    void SetTextMode(int mode) { Change(textMode_, mode); }
    void SetFont(HFONT__* font);
    void SetTextSpace(int space) { Change(textSpace_, space); }
    void SetLineSpace(int space) { Change(lineSpace_, space); }
    void SetTextOffset(int x, int y);
    int GetTextMode() const { return textMode_; }
    ITexture* GetTextTexture() const { return textTexture_; }

private:
    template <class T> void Change(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        Render();
    }
    void ReadLabelKeys(ResourceManager* manager);
    void DrawCaption(ITarget* target);
    // The platform part of Render: the GDI drawing and the texture load.
    void RenderBitmap();
    // Formatted or rich text, by the text mode, into area (measured with the calculate flag).
    void DrawLines(HDC__* dc, tagRECT* area, int format);

    ITexture* textTexture_;
    std::string caption_;
    HFONT__* font_ = nullptr; // owned by the resource manager
    COLORREF textColor_ = 0xFFFFFF;
    COLORREF transColor_ = 0;
    int format_ = 0;
    int textMode_ = kTextFormatted;
    int textOffsetX_ = 0, textOffsetY_ = 0;
    int textSpace_ = 0;
    int lineSpace_ = 0;
};

} // namespace RenderEngine
