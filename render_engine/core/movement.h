// Anything that runs over time and can be started, stopped and resumed: animations and hooks.
#pragma once

namespace RenderEngine {

class Movement {
public:
    virtual ~Movement() = default;
    virtual void Play() { playing_ = true; }
    virtual void Stop() { playing_ = false; }
    // Continues where it stopped.
    virtual void Resume() { playing_ = true; }
    virtual bool IsPlaying() { return playing_; }

protected:
    bool playing_ = false;
};

} // namespace RenderEngine
