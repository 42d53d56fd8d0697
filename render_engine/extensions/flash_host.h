// One Shockwave Flash control hosted windowless and transparent, together with the two COM
// objects the program implements for it: the in-place site and the event sink. The control draws
// into an off-screen 32-bit surface filled with a key colour whenever the widget asks it to.
// The header is portable; only Windows has a control to host (CreateHost gives null elsewhere).
#pragma once

#include <cstdint>
#include <string>

struct IOleObject;
struct IOleInPlaceObjectWindowless;
struct IShockwaveFlash;
struct IUnknown;
struct HINSTANCE__;
struct HDC__;
struct HBITMAP__;

namespace RenderEngine {

class FlashControlSite;
class FlashSink;

// Play states.
enum FlashPlayState { kFlashIdle = 0, kFlashPlaying = 1, kFlashEnded = 2 };

class FlashHost {
public:
    using CommandCallback = void (*)(void* object, FlashHost* host, const char* command,
                                     const char* arguments);
    using EndedCallback = void (*)(void* object, FlashHost* host);

    // A host with the control from "flash.ocx" beside the program or, failing that, the
    // registered class. Without either the host has no control and does nothing. Null where
    // there is no ActiveX at all.
    static FlashHost* CreateHost();
    FlashHost(const FlashHost&) = delete;
    FlashHost& operator=(const FlashHost&) = delete;
    // Closes and releases the control and unloads its library.
    ~FlashHost();

    // Recreates the surface at the new size and tells the control its rectangles.
    void SetSize(int width, int height);
    // Plays path (relative paths are taken from the current folder) unless the movie was ever
    // stopped. False without a control or when the control refuses the movie or to play it.
    bool LoadMovie(const std::string& path);
    void StopMovie();
    // Reads whether the control still plays; the first time it does not, the movie has ended.
    void PollState();
    // Fills the surface with the key colour and lets the control draw the movie over it.
    void RenderMovie();

    bool HasControl() const { return oleObject_ != nullptr; }
    // The control asked to be redrawn, or the surface is new.
    bool IsDirty() const { return dirty_; }
    void MarkDirty() { dirty_ = true; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // A memory device context holding the surface; null without a control.
    HDC__* GetSurfaceDC() const { return surfaceDC_; }
    uint32_t GetBkColor() const { return bkColor_; }
    void SetBkColor(uint32_t colour) { bkColor_ = colour; }
    int GetPlayState() const { return playState_; }
    int GetStopCount() const { return stopCount_; }
    void SetCommandCallback(void* object, CommandCallback callback);
    void SetEndedCallback(void* object, EndedCallback callback);
    // The site and sink as COM sees them; they live as long as someone holds a reference.
    IUnknown* GetSite() const;
    IUnknown* GetSink() const;

private:
    friend class FlashSink;

    FlashHost() = default;
    void Create();
    void LoadControl();
    void ActivateControl();
    void CreateSurface();
    void ReleaseSurface();
    void TellObjectRects();
    void OnCommand(const char* command, const char* arguments);

    HINSTANCE__* library_ = nullptr;
    IOleObject* oleObject_ = nullptr;
    IShockwaveFlash* control_ = nullptr;
    IOleInPlaceObjectWindowless* windowless_ = nullptr;
    FlashControlSite* site_ = nullptr;
    FlashSink* sink_ = nullptr;
    bool comInitialised_ = false;
    int width_ = 0;
    int height_ = 0;
    HDC__* surfaceDC_ = nullptr;
    HBITMAP__* surface_ = nullptr;
    void* previousBitmap_ = nullptr; // selected in surfaceDC_ before the surface
    bool dirty_ = true;
    uint32_t bkColor_ = 0x010001; // RGB(1, 0, 1) until the widget sets its own
    int playState_ = kFlashIdle;
    int stopCount_ = 0;
    void* commandObject_ = nullptr;
    CommandCallback onFSCommand_ = nullptr;
    void* endedObject_ = nullptr;
    EndedCallback onEnded_ = nullptr;
};

} // namespace RenderEngine
