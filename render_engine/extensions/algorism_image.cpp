#include "render_engine/extensions/algorism_image.h"

#include <algorithm>
#include <cstdint>

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/widget_keys.h"
#include "render_engine/widgets/i_target.h"

namespace RenderEngine {

namespace {

int DecimalDigits(uint32_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// The decimal digit of value at place (0 = units); places beyond the number are leading zeros.
int DigitAt(uint32_t value, int place)
{
    for (int i = 0; i < place && value; ++i)
        value /= 10;
    return static_cast<int>(value % 10);
}

int WidthOf(const Sprite* sprite)
{
    return sprite ? sprite->GetWidth() : 0;
}

int HeightOf(const Sprite* sprite)
{
    return sprite ? sprite->GetHeight() : 0;
}

} // namespace

bool AlgorismImage::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    if (manager && !positionOnly)
        ReadNumeralKeys(manager);
    return Image::LoadWidgetProperties(manager, positionOnly);
}

void AlgorismImage::ReadNumeralKeys(ResourceManager* manager)
{
    if (Animation* digits = ReadKeyAnimation(manager, this, "NumeralSprite"))
        SetDigitAnimation(digits);
    int32_t number = 0;
    if (ReadKeyExpression(manager, this, "HAlign", number))
        SetAlignment(number, vAlign_);
    if (ReadKeyExpression(manager, this, "VAlign", number))
        SetAlignment(hAlign_, number);
    if (ReadKeyInt(manager, this, "Numeral", number))
        SetNumeral(number);
    if (ReadKeyInt(manager, this, "NumeralSum", number))
        SetDigitCount(number);
    if (ReadKeyInt(manager, this, "NumeralSpace", number))
        SetDigitSpacing(number);
    point offset = numberOffset_;
    if (ReadKeyPoint(manager, this, "NumeralOffset", offset))
        SetNumberOffset(offset);
    // A sign or postfix key whose name gives no picture removes that part.
    if (!ReadKeyText(manager, this, "PlusSprite").empty())
        SetSignSprites(ReadKeySprite(manager, this, "PlusSprite"), minusSprite_);
    if (!ReadKeyText(manager, this, "MinusSprite").empty())
        SetSignSprites(plusSprite_, ReadKeySprite(manager, this, "MinusSprite"));
    if (!ReadKeyText(manager, this, "PostfixSprite").empty())
        SetPostfixSprite(ReadKeySprite(manager, this, "PostfixSprite"));
}

int AlgorismImage::OnUpdate(ITarget* target, int x, int y, float dt)
{
    int result = Image::OnUpdate(target, x, y, dt);
    if (target && target->LayersChanged())
        return result;
    for (Sprite* part : {plusSprite_, minusSprite_, postfixSprite_}) {
        if (!IsDirty() && part && part->HasChanged())
            SetDirty(true);
    }
    return result;
}

void AlgorismImage::Draw(ITarget* target)
{
    if (!IsVisible())
        return;
    SetDirty(false);
    if (target->DrawsBackToFront()) {
        DrawPicture(target);
        DrawNumber(target);
    } else {
        DrawNumber(target);
        DrawPicture(target);
    }
}

// Sign, digits and postfix share the top of the aligned number. Submitted in reverse on a
// front-to-back target, so that overlapping parts look the same on either kind of target.
void AlgorismImage::DrawNumber(ITarget* target)
{
    if (!digitAnimation_ || digitCount_ < 0)
        return;
    const bool negative = numeral_ < 0;
    // Unsigned, so that the smallest integer has a magnitude as well.
    const uint32_t magnitude =
        negative ? 0u - static_cast<uint32_t>(numeral_) : static_cast<uint32_t>(numeral_);
    Sprite* sign = negative ? minusSprite_ : plusSprite_;
    const int count =
        digitCount_ > 0 ? std::min(digitCount_, kMaxDigits) : DecimalDigits(magnitude);
    const int digitStep = digitAnimation_->GetWidth() + digitSpacing_;
    const int digitsX = sign ? sign->GetWidth() + digitSpacing_ : 0;
    int width = digitsX + count * digitStep - digitSpacing_;
    const int height =
        std::max({HeightOf(sign), digitAnimation_->GetHeight(), HeightOf(postfixSprite_)});
    const int postfixX = width + digitSpacing_;
    if (postfixSprite_)
        width = postfixX + WidthOf(postfixSprite_);

    const rectangle& rect = GetRect();
    const int x = rect.x + numberOffset_.x + AlignOffsetX(rect.width, width, hAlign_);
    const int y = rect.y + numberOffset_.y + AlignOffsetY(rect.height, height, vAlign_);
    auto drawDigit = [&](int index) {
        digitAnimation_->SetFrame(DigitAt(magnitude, count - 1 - index));
        DrawSprite(x + digitsX + index * digitStep, y, digitAnimation_, target);
    };
    if (target->DrawsBackToFront()) {
        DrawSprite(x, y, sign, target);
        for (int index = 0; index < count; ++index)
            drawDigit(index);
        DrawSprite(x + postfixX, y, postfixSprite_, target);
    } else {
        DrawSprite(x + postfixX, y, postfixSprite_, target);
        for (int index = count - 1; index >= 0; --index)
            drawDigit(index);
        DrawSprite(x, y, sign, target);
    }
}

void AlgorismImage::SetNumeral(int numeral)
{
    numeral_ = numeral;
    SetDirty(true);
}

void AlgorismImage::SetDigitCount(int count)
{
    digitCount_ = count;
    SetDirty(true);
}

void AlgorismImage::SetDigitSpacing(int spacing)
{
    digitSpacing_ = spacing;
    SetDirty(true);
}

void AlgorismImage::SetNumberOffset(const point& offset)
{
    numberOffset_ = offset;
    SetDirty(true);
}

void AlgorismImage::SetAlignment(int hAlign, int vAlign)
{
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    SetDirty(true);
}

void AlgorismImage::SetDigitAnimation(Animation* digits)
{
    digitAnimation_ = digits;
    SetDirty(true);
}

void AlgorismImage::SetSignSprites(Sprite* plus, Sprite* minus)
{
    plusSprite_ = plus;
    minusSprite_ = minus;
    SetDirty(true);
}

void AlgorismImage::SetPostfixSprite(Sprite* postfix)
{
    postfixSprite_ = postfix;
    SetDirty(true);
}

} // namespace RenderEngine
