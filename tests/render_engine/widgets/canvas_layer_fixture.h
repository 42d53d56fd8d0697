// A layer built from a skin script on a canvas target whose mouse the test drives frame by frame,
// with readers for the composed pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

namespace TestSupport {

class CanvasLayerTest : public ::testing::Test {
protected:
    // Pictures are solid-coloured and found by name; the layer is the definition "Main".
    void Build(const char* script, size_t size, const std::map<std::string, TestPicture>& pictures,
               int viewWidth, int viewHeight)
    {
        TestTexture::Pictures() = pictures;
        TestTexture::Calls().clear();
        manager.SetTextureConstructor(TestTexture::Make);
        RegisterBuiltinTypes(manager);
        ASSERT_TRUE(manager.LoadScript(script, size));
        rectangle view = {0, 0, viewWidth, viewHeight};
        target.Create(nullptr, &manager, false, &view);
        layer = new WidgetLayer;
        layer->SetName("Main");
        layer->SetClickCallback(&clicks, Clicks::Record);
        target.PushLayer(layer);
    }
    // One frame with the cursor at (x, y) and the left button as given, then the composition.
    void Frame(int x, int y, bool left, float dt = 0.05f)
    {
        target.MoveTo(x, y);
        target.left = left;
        target.Update(dt);
        Present();
    }
    void Present()
    {
        target.PresentBlocks([](void*, const WCanvasBlock&, int32_t, int32_t) { return true; },
                             nullptr);
    }
    Pixel At(int x, int y) { return target.GetCanvas()->RowPixels(y)[x]; }
    // The smallest rectangle holding every pixel of colour; width 0 when there is none.
    rectangle Extent(Pixel colour)
    {
        WCanvas* canvas = target.GetCanvas();
        int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
        for (int y = 0; y < canvas->GetHeight(); ++y) {
            for (int x = 0; x < canvas->GetWidth(); ++x) {
                if (canvas->RowPixels(y)[x] != colour)
                    continue;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
        if (right < 0)
            return {0, 0, 0, 0};
        return {left, top, right - left + 1, bottom - top + 1};
    }
    // The runs of named colours along row y from x = 0, as "name@x+width" separated by spaces;
    // colours without a name are left out.
    std::string Runs(int y, const std::map<Pixel, std::string>& names)
    {
        WCanvas* canvas = target.GetCanvas();
        std::string runs;
        for (int x = 0; x < canvas->GetWidth();) {
            const Pixel colour = canvas->RowPixels(y)[x];
            int end = x + 1;
            while (end < canvas->GetWidth() && canvas->RowPixels(y)[end] == colour)
                ++end;
            auto name = names.find(colour);
            if (name != names.end()) {
                runs += (runs.empty() ? "" : " ") + name->second + "@" + std::to_string(x) + "+" +
                        std::to_string(end - x);
            }
            x = end;
        }
        return runs;
    }
    Widget* Child(const std::string& name)
    {
        for (Widget* child = layer->GetFirstChild(); child; child = child->GetNext()) {
            if (child->GetName() == name)
                return child;
        }
        return nullptr;
    }

    ResourceManager manager;
    TestCanvasTarget target;
    WidgetLayer* layer = nullptr;
    Clicks clicks;
};

} // namespace TestSupport
