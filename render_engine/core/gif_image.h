// An animated GIF decoded by GDI+, which every Windows since XP ships (and Wine implements): all
// frames, their delays and drawing one frame into a device context.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <cstddef>
#include <vector>

namespace RenderEngine {

class GifImage {
public:
    GifImage() = default;
    GifImage(const GifImage&) = delete;
    GifImage& operator=(const GifImage&) = delete;
    ~GifImage();

    // Decodes GIF file bytes (copied; the image keeps its own copy). False for anything GDI+
    // cannot read.
    bool Load(const void* bytes, size_t size);
    int FrameCount() const { return frameCount_; }
    // Per frame, in hundredths of a second as the file states them (0 where it states none).
    std::vector<int> FrameDelays() const;
    int Width() const { return int(width_); }
    int Height() const { return int(height_); }
    // Draws frame index at (0, 0) of dc, at the image's size.
    bool DrawFrame(int index, HDC dc);

private:
    void* image_ = nullptr;                  // GpImage
    Microsoft::WRL::ComPtr<IStream> stream_; // released after the image that reads it
    GUID dimension_ = {};
    int frameCount_ = 0;
    unsigned width_ = 0, height_ = 0;
};

} // namespace RenderEngine
