// A texture for tests: LoadFromFile finds solid-coloured pictures registered by name, and
// drawing records each call and queues the picture on the target's canvas like the real texture.
// A picture given frame delays loads as an animated one, whose frames all look the same.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render_engine/core/texture_interface.h"
#include "render_engine/raster/w_bitmap.h"
#include "render_engine/raster/w_canvas.h"

namespace TestSupport {

using RenderEngine::DrawTarget;
using RenderEngine::rectangle;

// Describes a picture of a single colour; LoadFromFile builds the bitmap from it.
struct TestPicture {
    int width;
    int height;
    RenderEngine::Pixel colour;
};

// One recorded drawing: the position on the target, and the part of the picture that was drawn
// there.
struct DrawCall {
    std::string picture;
    int x, y;
    rectangle rect;
    int alpha; // -1 for an opaque drawing
};

// Tests fill the static tables first and hand Make to the resource manager, which then creates and
// loads textures by picture name. The tables are shared by the whole process and nothing here
// empties them, so a test has to set or clear what it relies on.
class TestTexture : public RenderEngine::ITexture {
public:
    static std::map<std::string, TestPicture>& Pictures()
    {
        static std::map<std::string, TestPicture> pictures;
        return pictures;
    }
    // Milliseconds per frame of the animated pictures, by name.
    static std::map<std::string, std::vector<int>>& FrameDelays()
    {
        static std::map<std::string, std::vector<int>> delays;
        return delays;
    }
    // Grows with each drawing, in drawing order, across textures and targets.
    static std::vector<DrawCall>& Calls()
    {
        static std::vector<DrawCall> calls;
        return calls;
    }
    static RenderEngine::ITexture* Make() { return new TestTexture; }

    int GetWidth() override { return bitmap_ ? bitmap_->GetWidth() : 0; }
    int GetHeight() override { return bitmap_ ? bitmap_->GetHeight() : 0; }
    // An unknown name fails before anything is changed, so a texture loaded earlier keeps its
    // picture. On success the size, colour and delays are copied; later changes to the tables do
    // not reach a loaded texture.
    bool LoadFromFile(const char* name) override
    {
        auto found = Pictures().find(name);
        if (found == Pictures().end())
            return false;
        name_ = name;
        auto delays = FrameDelays().find(name);
        // A picture without registered delays gets an empty list, which is what makes it count as
        // not animated.
        delays_ = delays == FrameDelays().end() ? std::vector<int>() : delays->second;
        bitmap_.reset(new RenderEngine::WBitmap);
        bitmap_->Create(found->second.width, found->second.height);
        for (int y = 0; y < found->second.height; ++y) {
            for (int x = 0; x < found->second.width; ++x)
                bitmap_->RowPixels(y)[x] = found->second.colour;
        }
        return true;
    }
    bool LoadFromMemory(const void*, size_t) override { return false; }
    bool LoadFromPicture(IPicture*, COLORREF) override { return false; }
    bool LoadFromBitmaps(HBITMAP, HBITMAP) override { return false; }
    bool LoadFromBitmap(HBITMAP, COLORREF) override { return false; }
    bool LoadFromPlainBitmap(HBITMAP) override { return false; }
    // The alpha value is recorded but does not change the pixels: the canvas receives the same
    // copy as from Draw.
    void DrawAlpha(DrawTarget* target, int x, int y, const rectangle& rect, int alpha) override
    {
        Queue(target, x, y, rect, alpha);
    }
    void Draw(DrawTarget* target, int x, int y, const rectangle& rect) override
    {
        Queue(target, x, y, rect, -1);
    }
    bool IsAnimated() override { return !delays_.empty(); }
    const std::vector<int>& GetFrameDelays() override { return delays_; }
    // Just checks the range, as the frames share one bitmap. A still picture has no delays, so
    // even index 0 is refused.
    bool SelectFrame(int index) override
    {
        return index >= 0 && index < static_cast<int>(delays_.size());
    }
    bool IsFresh() override { return false; }
    void ResetDrawMarker() override {}

private:
    // Common end of both drawing methods; an alpha of -1 marks the opaque one.
    void Queue(DrawTarget* target, int x, int y, const rectangle& rect, int alpha)
    {
        // Recorded before the checks below, so drawings on a target without a canvas, such as
        // ClockTarget, and drawings with an empty rectangle are still listed.
        Calls().push_back({name_, x, y, rect, alpha});
        RenderEngine::WCanvas* canvas = target ? target->GetCanvas() : nullptr;
        if (!canvas || !bitmap_ || rect.width <= 0 || rect.height <= 0)
            return;
        // The canvas draws at its current position, so this has to come before Draw.
        canvas->SetDrawPosition(x, y);
        // SubBitmap hands over a new object, which is released at the end of this call; a null
        // result means there is nothing to draw.
        std::unique_ptr<RenderEngine::WBitmap> view(
            bitmap_->SubBitmap(rect.x, rect.y, rect.width, rect.height));
        if (view)
            canvas->Draw(*view, 4); // colour-keyed copy
    }

    std::string name_;
    std::unique_ptr<RenderEngine::WBitmap> bitmap_;
    std::vector<int> delays_;
};

// A draw target with a fixed engine time and no canvas.
class ClockTarget : public DrawTarget {
public:
    float GetTime() override { return time; }
    RenderEngine::WCanvas* GetCanvas() override { return nullptr; }
    float time = 0;
};

} // namespace TestSupport
