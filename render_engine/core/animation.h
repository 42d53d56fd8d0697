// A sprite whose picture steps through frames over time: frames in rows of one texture, a list
// of separate sprites, or the frames of an animated texture.
#pragma once

#include <vector>

#include "render_engine/core/movement.h"
#include "render_engine/core/sprite.h"

namespace RenderEngine {

// What happens at the ends of the frame range; odd modes start backward from the last frame.
enum PlayMode {
    kPlayOnce = 0,
    kPlayOnceBackward = 1,
    kPlayThereAndBack = 2,
    kPlayBackAndThere = 3,
    kPlayLoop = 4,
    kPlayLoopBackward = 5,
    kPlayPingPong = 6,
    kPlayPingPongBackward = 7,
};

class Animation : public Sprite, public Movement {
public:
    Animation();
    // Advances at most once per engine time, so an animation shared by widgets steps once a frame,
    // and by a bounded number of frames, however short the frame time.
    void Update(DrawTarget* target, float dt) override;
    // An animated texture also gives the frame count and the average frame time.
    void SetTexture(ITexture* texture) override;
    void SetTextureRect(const rectangle& rect) override;
    // Restarts from the first frame (the last one for odd play modes).
    void Play() override;

    void SetFrame(int frame);
    // The frames become these sprites, which stay owned by the caller.
    void SetFrameSprites(const std::vector<Sprite*>& sprites);
    void SetFrameCount(int count) { frameCount_ = count; }
    void SetRowFrames(int rowFrames) { rowFrames_ = rowFrames; }
    void SetFrameDuration(float seconds) { frameDuration_ = seconds; }
    void SetPlayMode(int mode) { playMode_ = mode; }
    int GetFrameCount() const { return frameCount_; }
    int GetRowFrames() const { return rowFrames_; }
    int GetCurrentFrame() const { return currentFrame_; }
    float GetFrameDuration() const { return frameDuration_; }
    const std::vector<Sprite*>& GetFrameSprites() const { return frameSprites_; }

private:
    enum EndAction { kStop, kWrap, kReverse };
    EndAction PastEndAction() const;
    EndAction BeforeStartAction() const;
    // One frame on in the play direction, turning or stopping at the ends as the mode says.
    void StepFrame();
    void ApplyFrameSprite(int frame);
    void MoveStripRect(int frame);

    float lastUpdateTime_ = 0;
    float frameDuration_ = 1.0f;
    float elapsed_ = -1;
    int playMode_ = kPlayLoop;
    int direction_ = 1;
    int frameCount_ = 1;
    int currentFrame_ = 0;
    int rowFrames_ = 1;
    std::vector<Sprite*> frameSprites_; // not owned
};

} // namespace RenderEngine
