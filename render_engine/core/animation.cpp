#include "render_engine/core/animation.h"

#include <cmath>

#include "render_engine/core/texture_interface.h"

namespace RenderEngine {

namespace {

// Far more frames than any screen shows in one update, yet a bounded amount of work.
constexpr int kMaxStepsPerUpdate = 1000;

} // namespace

Animation::Animation()
{
    SetFrame(0);
    changeState_ = -1;
}

Animation::EndAction Animation::PastEndAction() const
{
    static const EndAction actions[8] = {kStop, kWrap, kReverse, kStop,
                                         kWrap, kWrap, kReverse, kReverse};
    return actions[playMode_ & 7];
}

Animation::EndAction Animation::BeforeStartAction() const
{
    static const EndAction actions[8] = {kWrap, kStop, kStop,    kReverse,
                                         kWrap, kWrap, kReverse, kReverse};
    return actions[playMode_ & 7];
}

void Animation::Play()
{
    elapsed_ = -1;
    playing_ = true;
    if (playMode_ & 1) {
        direction_ = -1;
        SetFrame(frameCount_ - 1);
    } else {
        direction_ = 1;
        SetFrame(0);
    }
}

void Animation::Update(DrawTarget* target, float dt)
{
    if (!playing_ || lastUpdateTime_ == target->GetTime())
        return;
    lastUpdateTime_ = target->GetTime();
    elapsed_ = elapsed_ < 0 ? 0 : elapsed_ + dt;
    // A non-positive frame time would never use up the elapsed time.
    if (frameDuration_ <= 0)
        return;
    int steps = 0;
    while (playing_ && elapsed_ >= frameDuration_ && steps < kMaxStepsPerUpdate) {
        elapsed_ -= frameDuration_;
        ++steps;
        StepFrame();
    }
    // Frame times beyond the cap are dropped: a tiny frame time no longer changes a large elapsed
    // time in float, and counting them one by one would never end.
    if (steps == kMaxStepsPerUpdate)
        elapsed_ = std::fmod(elapsed_, frameDuration_);
}

void Animation::StepFrame()
{
    int next = currentFrame_ + direction_;
    EndAction action = kWrap;
    if (next == frameCount_)
        action = PastEndAction();
    else if (next < 0)
        action = BeforeStartAction();
    if (action == kStop)
        Stop();
    else if (action == kReverse)
        direction_ = -direction_;
    if (playing_)
        SetFrame(currentFrame_ + direction_);
}

void Animation::SetTexture(ITexture* texture)
{
    Sprite::SetTexture(texture);
    if (!texture || !texture->IsAnimated())
        return;
    const std::vector<int>& delays = texture->GetFrameDelays();
    frameCount_ = rowFrames_ = static_cast<int>(delays.size());
    long long sum = 0;
    for (int delay : delays)
        sum += delay;
    // A picture that states no delays keeps the frame time the animation has.
    if (sum > 0)
        frameDuration_ = static_cast<float>(sum) / (delays.size() * 1000.0f);
}

void Animation::SetTextureRect(const rectangle& rect)
{
    Sprite::SetTextureRect(rect);
    SetFrame(currentFrame_);
}

void Animation::SetFrameSprites(const std::vector<Sprite*>& sprites)
{
    frameSprites_ = sprites;
    frameCount_ = rowFrames_ = static_cast<int>(sprites.size());
    changeState_ = -1;
    // The first frame shows at once, so the animation has a picture and a size before it plays.
    currentFrame_ = 0;
    if (!frameSprites_.empty())
        ApplyFrameSprite(0);
}

void Animation::SetFrame(int frame)
{
    if (frame != currentFrame_)
        changeState_ = -1;
    if (frameCount_ <= 0) {
        currentFrame_ = 0;
        return;
    }
    frame %= frameCount_;
    if (frame < 0)
        frame += frameCount_;
    if (!frameSprites_.empty())
        ApplyFrameSprite(frame);
    else if (texture_ && texture_->IsAnimated())
        texture_->SelectFrame(frame);
    else
        MoveStripRect(frame);
    currentFrame_ = frame;
}

void Animation::ApplyFrameSprite(int frame)
{
    if (frame >= static_cast<int>(frameSprites_.size()))
        frame = 0;
    Sprite* sprite = frameSprites_[frame];
    if (!sprite) {
        Sprite::SetTexture(nullptr);
        return;
    }
    Sprite::SetTexture(sprite->GetTexture());
    Sprite::SetTextureRect(sprite->GetTextureRect());
    SetAlpha(sprite->GetAlpha());
    SetHotspot(sprite->GetHotspot());
}

void Animation::MoveStripRect(int frame)
{
    if (rowFrames_ <= 0)
        rowFrames_ = frameCount_;
    const int columnChange = frame % rowFrames_ - currentFrame_ % rowFrames_;
    const int rowChange = frame / rowFrames_ - currentFrame_ / rowFrames_;
    if (columnChange == 0 && rowChange == 0)
        return;
    textureRect_.x += columnChange * textureRect_.width;
    textureRect_.y += rowChange * textureRect_.height;
    changeState_ = -1;
}

} // namespace RenderEngine
