#include "render_engine/extensions/slider.h"

#include <algorithm>
#include <vector>

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/script_values.h"
#include "render_engine/extensions/widget_keys.h"
#include "render_engine/widgets/i_target.h"
#include "render_engine/widgets/widget_property_calculator.h"

namespace RenderEngine {

namespace {

// 64-bit arithmetic: ranges and tracks may span most of the 32-bit values without overflowing.
int64_t Scale(int64_t length, int64_t offset, int64_t span)
{
    return length * offset / span;
}

} // namespace

Slider::Slider()
{
    SetStatic(false);
}

bool Slider::LoadWidgetProperties(ResourceManager* manager, bool positionOnly)
{
    bool loaded = Image::LoadWidgetProperties(manager, positionOnly);
    if (loaded && !positionOnly)
        ReadSliderKeys(manager);
    return loaded;
}

void Slider::ReadSliderKeys(ResourceManager* manager)
{
    int32_t number = 0;
    if (ReadKeyInt(manager, this, "SliderVertical", number))
        SetVertical(number != 0);
    point range = {rangeMin_, rangeMax_};
    if (ReadKeyPoint(manager, this, "SliderRange", range))
        SetRange(range.x, range.y);
    if (ReadKeyInt(manager, this, "SliderValue", number))
        SetValue(number);
    if (Sprite* thumb = ReadKeySprite(manager, this, "SliderSprite"))
        SetThumb(thumb);
    if (Sprite* thumb = ReadKeyAnimation(manager, this, "SliderAnimation"))
        SetThumb(thumb);
    if (!ReadKeyText(manager, this, "SliderRect").empty())
        SetTrack(ReadTrack(manager));
}

// One rectangle name, or four expressions that must all evaluate; anything else gives the
// whole widget.
rectangle Slider::ReadTrack(ResourceManager* manager)
{
    std::vector<std::string> parts = SplitList(ReadKeyText(manager, this, "SliderRect"));
    if (parts.size() == 1)
        return manager->GetRect(parts[0].c_str());
    if (parts.size() != 4)
        return {0, 0, 0, 0};
    double values[4];
    for (int i = 0; i < 4; ++i) {
        if (!CalculateWidgetProperty(manager, parts[i].c_str(), this, values[i]))
            return {0, 0, 0, 0};
    }
    return {TruncateToInt32(values[0]), TruncateToInt32(values[1]), TruncateToInt32(values[2]),
            TruncateToInt32(values[3])};
}

rectangle Slider::TrackArea() const
{
    if (track_.width < 1 || track_.height < 1)
        return {0, 0, GetRect().width, GetRect().height};
    return track_;
}

void Slider::SetValue(int value)
{
    value = value < rangeMin_ ? rangeMin_ : (value > rangeMax_ ? rangeMax_ : value);
    if (value == value_)
        return;
    value_ = value;
    SetDirty(true);
}

void Slider::SetRange(int rangeMin, int rangeMax)
{
    rangeMin_ = rangeMin;
    rangeMax_ = rangeMax;
    SetDirty(true);
    // A value left outside would put the thumb off the track.
    SetValue(value_);
}

void Slider::SetVertical(bool vertical)
{
    vertical_ = vertical;
    SetDirty(true);
}

void Slider::SetThumb(Sprite* thumb)
{
    thumb_ = thumb;
    SetDirty(true);
}

void Slider::SetTrack(const rectangle& track)
{
    track_ = track;
    SetDirty(true);
}

bool Slider::OnLButton(bool down, int, int)
{
    dragging_ = down;
    return true;
}

bool Slider::OnMouseMove(int x, int y)
{
    if (!dragging_)
        return false;
    const rectangle track = TrackArea();
    const int64_t start =
        vertical_ ? int64_t(GetRect().y) + track.y : int64_t(GetRect().x) + track.x;
    const int64_t length = vertical_ ? track.height : track.width;
    const int64_t pos =
        std::clamp<int64_t>((vertical_ ? y : x) - start, 0, std::max<int64_t>(length, 0));
    const int64_t value =
        rangeMin_ + Scale(int64_t(rangeMax_) - rangeMin_, pos, std::max<int64_t>(length, 1));
    // Stored as computed, without the range check of SetValue: pos lies on the track, so the
    // value lies between the bounds in whichever order they were given.
    if (value != value_) {
        value_ = static_cast<int>(value);
        SetDirty(true);
    }
    return false;
}

void Slider::DrawThumb(ITarget* target)
{
    const rectangle track = TrackArea();
    int64_t span = int64_t(rangeMax_) - rangeMin_;
    if (span == 0)
        span = 1;
    const int64_t offset = int64_t(value_) - rangeMin_;
    const int64_t px = vertical_ ? track.width / 2 : Scale(track.width, offset, span);
    const int64_t py = vertical_ ? Scale(track.height, offset, span) : track.height / 2;
    DrawSprite(static_cast<int>(GetRect().x + track.x + px),
               static_cast<int>(GetRect().y + track.y + py), thumb_, target);
}

void Slider::Draw(ITarget* target)
{
    SetDirty(false);
    if (!thumb_) {
        DrawPicture(target);
        return;
    }
    if (target->DrawsBackToFront()) {
        DrawPicture(target);
        DrawThumb(target);
    } else {
        DrawThumb(target);
        DrawPicture(target);
    }
}

} // namespace RenderEngine
