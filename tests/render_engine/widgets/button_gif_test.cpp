// Buttons showing the frames of an animated GIF, decoded by the real texture.
#include <gtest/gtest.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/widgets/button.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::TestCanvasTarget;

namespace {

constexpr Pixel kRed = 0xF800, kLime = 0x07E0;

// animated.gif (made with the picture fixtures) is 8x6 with the frames red, lime and blue; a
// button of fewer than four frames shows the second one while pressed.
const char kScript[] = R"({
    "Animation": { "aniGif": { "Texture": "..\\raster\\pictures\\animated.gif", "Frames": 3 } },
    "Widget": {
        "Main": { "Widgets": ["Ok", "Cancel"] },
        "Ok": { "Type": "Button", "ID": 1, "Animation": "aniGif", "Left": 10, "Top": 10 },
        "Cancel": { "Type": "Button", "ID": 2, "Animation": "aniGif", "Left": 30, "Top": 10 }
    }
})";

TEST(ButtonGifTest, ButtonsSharingAGifShowTheirOwnFramesInOneFrame)
{
    ResourceManager manager;
    RegisterBuiltinTypes(manager);
    ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
    TestCanvasTarget target;
    rectangle view = {0, 0, 64, 32};
    target.Create(nullptr, &manager, false, &view);
    auto* layer = new WidgetLayer;
    layer->SetName("Main");
    target.PushLayer(layer);
    ASSERT_NE(layer->FindChild(2), nullptr);
    ASSERT_EQ(layer->FindChild(2)->GetRect().width, 8) << "the GIF did not load";
    for (int frame = 0; frame < 3; ++frame) {
        // Cancel held down, Ok not: both are drawn, in different states, before the present.
        target.MoveTo(33, 13);
        target.left = true;
        target.Update(0.05f);
        target.PresentBlocks([](void*, const WCanvasBlock&, int32_t, int32_t) { return true; },
                             nullptr);
        WCanvas* canvas = target.GetCanvas();
        EXPECT_EQ(canvas->RowPixels(13)[13], kRed) << "Ok, frame " << frame;
        EXPECT_EQ(canvas->RowPixels(13)[33], kLime) << "Cancel, frame " << frame;
    }
}

} // namespace
