#include "render_engine/widgets/label.h"

#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/widgets/drawn_texture.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget_property_calculator.h"

namespace RenderEngine {

Label::Label() : textTexture_(NewDrawnTexture())
{
    Widget::SetAutoSize(true);
}

Label::~Label()
{
    delete textTexture_;
}

void Label::SetAutoSize(bool on)
{
    if (on == IsAutoSize())
        return;
    Widget::SetAutoSize(on);
    Render();
}

void Label::SetCaption(const std::string& text)
{
    if (text == caption_)
        return;
    caption_ = text;
    Render();
}

void Label::SetFont(HFONT__* font)
{
    Change(font_, font);
}

void Label::SetTextOffset(int x, int y)
{
    textOffsetX_ = x;
    textOffsetY_ = y;
    SetDirty(true);
}

void Label::Render()
{
    if (caption_.empty())
        return;
    SetDirty(true);
    RenderBitmap();
}

bool Label::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    bool loaded = Image::LoadWidgetProperties(manager, positionOnly);
    if (loaded && !positionOnly)
        ReadLabelKeys(manager);
    return loaded;
}

void Label::ReadLabelKeys(ResourceManager* manager)
{
    auto read = [&](const char* key) { return manager->GetWidgetValue(GetName().c_str(), key); };
    int32_t value = 0;
    if (ParseInt(read("AutoSize"), value))
        SetAutoSize(value != 0);
    if (ParseInt(read("SimpleString"), value))
        SetTextMode(value ? kTextSimple : kTextFormatted);
    if (ParseInt(read("HtmlString"), value))
        SetTextMode(value ? kTextRich : kTextFormatted);
    uint32_t colour = 0;
    if (ParseColor(read("Color"), colour))
        SetTextColor(colour);
    if (ParseColor(read("TransColor"), colour))
        SetTransColor(colour);
    double format = 0;
    std::string text = read("Format");
    // Out-of-range results are no flags at all; converting them would be undefined.
    if (!text.empty() && CalculateWidgetProperty(manager, text.c_str(), this, format) &&
        format > -2147483649.0 && format < 2147483648.0)
        SetFormat(static_cast<int>(format));
#ifdef _WIN32
    text = read("Font");
    if (!text.empty())
        SetFont(manager->GetFont(text.c_str()));
#endif
    if (ParseInt(read("TextSpace"), value))
        SetTextSpace(value);
    if (ParseInt(read("LineSpace"), value))
        SetLineSpace(value);
    text = read("Caption");
    if (!text.empty())
        SetCaption(text);
    point offset = {0, 0};
    if (ParsePoint(read("TextOffset"), offset))
        SetTextOffset(offset.x, offset.y);
}

// The texture is aligned inside the widget by the format's flags but never clipped to it.
void Label::DrawCaption(ITarget* target)
{
    if (caption_.empty() || !textTexture_)
        return;
    const int width = textTexture_->GetWidth(), height = textTexture_->GetHeight();
    const rectangle& rect = GetRect();
    int ax = 0, ay = 0;
    if (format_ & kFormatCentre)
        ax = (rect.width - width) / 2;
    else if (format_ & kFormatRight)
        ax = rect.width - width;
    if (format_ & kFormatVerticalCentre)
        ay = (rect.height - height) / 2;
    else if (format_ & kFormatBottom)
        ay = rect.height - height;
    textTexture_->Draw(target, rect.x + textOffsetX_ + ax, rect.y + textOffsetY_ + ay,
                       {0, 0, width, height});
}

// The image's sprite lies behind the text.
void Label::Draw(ITarget* target)
{
    SetDirty(false);
    if (target->DrawsBackToFront()) {
        DrawPicture(target);
        DrawCaption(target);
    } else {
        DrawCaption(target);
        DrawPicture(target);
    }
}

} // namespace RenderEngine
