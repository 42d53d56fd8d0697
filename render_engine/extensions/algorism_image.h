// An image that shows an integer with one picture per decimal digit, taken from a ten-frame
// animation, optionally preceded by a sign picture and followed by a postfix picture (a unit or
// a percent sign), aligned inside its rectangle. The image's picture is the background.
#pragma once

#include "render_engine/extensions/content_align.h"
#include "render_engine/widgets/image.h"

namespace RenderEngine {

class Animation;

class AlgorismImage : public Image {
public:
    // More digits than this are never drawn: a 32-bit number has at most ten, the rest would only
    // be leading zeros.
    static constexpr int kMaxDigits = 20;

    // A full load reads "NumeralSprite", "HAlign", "VAlign", "Numeral", "NumeralSum",
    // "NumeralSpace", "NumeralOffset", "PlusSprite", "MinusSprite" and "PostfixSprite", then the
    // image's keys.
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    // Also redraws while a sign or postfix picture changes.
    int OnUpdate(ITarget* target, int x, int y, float dt) override;
    // The number lies in front of the background.
    void Draw(ITarget* target) override;

    // Every setter marks the widget dirty.
    void SetNumeral(int numeral);
    int GetNumeral() const { return numeral_; }
    // 0 shows as many digits as the number needs, a negative count nothing.
    void SetDigitCount(int count);
    int GetDigitCount() const { return digitCount_; }
    // Pixels between the parts: sign, digits, postfix.
    void SetDigitSpacing(int spacing);
    int GetDigitSpacing() const { return digitSpacing_; }
    void SetNumberOffset(const point& offset);
    const point& GetNumberOffset() const { return numberOffset_; }
    // kAlignCentre or kAlignRight across, kAlignMiddle or kAlignBottom down; others: left, top.
    void SetAlignment(int hAlign, int vAlign);
    int GetHAlign() const { return hAlign_; }
    int GetVAlign() const { return vAlign_; }
    // Frames 0 to 9 picture the digits; nothing is drawn without them. The pictures stay owned
    // by their creator.
    void SetDigitAnimation(Animation* digits);
    Animation* GetDigitAnimation() const { return digitAnimation_; }
    // The plus sign is drawn before numbers from 0 up, the minus sign before negative ones.
    void SetSignSprites(Sprite* plus, Sprite* minus);
    Sprite* GetPlusSprite() const { return plusSprite_; }
    Sprite* GetMinusSprite() const { return minusSprite_; }
    void SetPostfixSprite(Sprite* postfix);
    Sprite* GetPostfixSprite() const { return postfixSprite_; }

private:
    void ReadNumeralKeys(ResourceManager* manager);
    void DrawNumber(ITarget* target);

    int numeral_ = 0;
    int digitCount_ = 2;
    point numberOffset_ = {0, 0};
    int digitSpacing_ = 0;
    // Owned by the resource manager.
    Animation* digitAnimation_ = nullptr;
    Sprite* plusSprite_ = nullptr;
    Sprite* minusSprite_ = nullptr;
    Sprite* postfixSprite_ = nullptr;
    int hAlign_ = 0;
    int vAlign_ = 0;
};

} // namespace RenderEngine
