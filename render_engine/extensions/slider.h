// A widget that shows a value between two bounds as the position of a thumb picture along a
// track and lets the user change it by dragging. The image's picture is the slider's background.
// Unlike an image, a slider takes mouse input.
#pragma once

#include "render_engine/widgets/image.h"

namespace RenderEngine {

class Slider : public Image {
public:
    Slider();
    // A full load reads the image's keys, then "SliderVertical", "SliderRange", "SliderValue",
    // "SliderSprite", "SliderAnimation" and "SliderRect".
    bool LoadWidgetProperties(ResourceManager* manager, bool positionOnly) override;
    // The thumb's hotspot sits on the track at the value's position, centred across the track,
    // in front of the background.
    void Draw(ITarget* target) override;
    // While dragging, the value follows the mouse, limited to the track's ends. Never a click.
    bool OnMouseMove(int x, int y) override;
    // Starts or ends dragging; both the press and the release report the slider's id.
    bool OnLButton(bool down, int x, int y) override;

    // The value limited to the range; a change marks the slider dirty.
    void SetValue(int value);
    int GetValue() const { return value_; }
    // Brings the value into the new range as SetValue does.
    void SetRange(int rangeMin, int rangeMax);
    int GetRangeMin() const { return rangeMin_; }
    int GetRangeMax() const { return rangeMax_; }
    // Vertical sliders grow from top to bottom, horizontal ones from left to right.
    void SetVertical(bool vertical);
    bool IsVertical() const { return vertical_; }
    // The thumb is a Sprite or an Animation owned by its creator; it is neither advanced nor
    // watched by the slider.
    void SetThumb(Sprite* thumb);
    Sprite* GetThumb() const { return thumb_; }
    // Relative to the slider's top-left corner; below 1 in width or height, the whole widget.
    void SetTrack(const rectangle& track);
    // The track in effect, relative to the slider's top-left corner.
    rectangle TrackArea() const;
    bool IsDragging() const { return dragging_; }

private:
    void ReadSliderKeys(ResourceManager* manager);
    rectangle ReadTrack(ResourceManager* manager);
    void DrawThumb(ITarget* target);

    bool vertical_ = false;
    int rangeMin_ = 0;
    int rangeMax_ = 100;
    int value_ = 0;
    bool dragging_ = false;
    Sprite* thumb_ = nullptr; // owned by the resource manager
    rectangle track_ = {0, 0, 0, 0};
};

} // namespace RenderEngine
