// The Flash widget where no Flash control can be had: off Windows, and under Wine, which has
// neither "flash.ocx" beside this program nor the control's class registered.
#include <gtest/gtest.h>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/extensions/flash.h"
#include "render_engine/extensions/flash_host.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

using namespace RenderEngine;
using TestSupport::TestCanvasTarget;
using TestSupport::TestTexture;

namespace {

// Main tiles the view with the red picture and holds the Flash widget as its one child. BkColor
// and Alpha are set so that anything painted in the movie's box would change the red beneath it.
const char kScript[] = R"({
    "Widget": {
        "Main": { "Sprite": "red", "TileMode": 3, "Widgets": ["Movie"] },
        "Movie": { "Type": "Flash", "Left": 4, "Top": 2, "Width": 40, "Height": 20,
                   "Alpha": 128, "BkColor": "0,255,0", "File": "intro.swf", "AutoPlay": 0 }
    }
})";

constexpr Pixel kRed = 0xF800;

TEST(FlashWithoutControl, ReadsItsKeysAndDrawsNothing)
{
    TestTexture::Pictures() = {{"red", {16, 16, kRed}}};
    ResourceManager manager;
    manager.SetTextureConstructor(TestTexture::Make);
    RegisterBuiltinTypes(manager);
    // sizeof counts the literal's closing zero, so one is taken off to pass the JSON text alone.
    ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
    TestCanvasTarget target;
    rectangle view = {0, 0, 64, 32};
    target.Create(nullptr, &manager, false, &view);
    auto* layer = new WidgetLayer;
    layer->SetName("Main");
    target.PushLayer(layer);
    auto* movie = static_cast<Flash*>(layer->GetFirstChild());
    ASSERT_TRUE(movie && movie->GetName() == "Movie");

    EXPECT_TRUE(movie->IsStatic());
    EXPECT_EQ(movie->GetMovieSprite()->GetAlpha(), 128);
    EXPECT_EQ(movie->GetBkColor(), 0x00FF00u);
    FlashHost* host = movie->GetHost();
#ifdef _WIN32
    // On Windows the widget does get a host, but one without a control. Loading has to report
    // failure, and the calls after it are made to show that they return and leave the play state
    // idle.
    ASSERT_NE(host, nullptr);
    EXPECT_FALSE(host->HasControl());
    EXPECT_FALSE(host->LoadMovie("intro.swf"));
    host->StopMovie();
    host->PollState();
    host->RenderMovie();
    EXPECT_EQ(host->GetPlayState(), kFlashIdle);
#else
    EXPECT_EQ(host, nullptr) << "no ActiveX, no host";
#endif
    for (int frame = 0; frame < 2; ++frame) {
        target.Update(0.05f);
        target.PresentBlocks([](void*, const WCanvasBlock&, int32_t, int32_t) { return true; },
                             nullptr);
    }
    const rectangle box = movie->GetRect();
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 20);
    // Scans the whole 64x32 view, so the movie's box at x 4 to 43 and y 2 to 21 is included: a
    // green background or a blended frame there would fail the comparison.
    for (int y = 0; y < view.height; ++y) {
        for (int x = 0; x < view.width; ++x)
            ASSERT_EQ(target.GetCanvas()->RowPixels(y)[x], kRed) << x << "," << y;
    }
}

} // namespace
