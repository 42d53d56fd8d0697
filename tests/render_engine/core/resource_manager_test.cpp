/*
 * Runs ResourceManager on one script, kScript, with textures made by TestTexture. The fixture
 * registers pictures and delays, attaches the log, sets CurrentManager and then loads the script,
 * so its tests start from the same state. Items are looked up by name, their texts pass through
 * macro expansion, and the objects created are cached until ClearCaches. Failures are checked
 * through LogCapture, which is cleared first where a test counts all entries. The last test does
 * without the fixture and loads from a real file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "render_engine/core/animation.h"
#include "render_engine/core/resource_manager.h"
#include "render_engine/core/sprite.h"
#include "tests/render_engine/core/log_capture.h"
#include "tests/render_engine/widgets/test_texture.h"

using namespace RenderEngine;
using TestSupport::ClockTarget;
using TestSupport::LogCapture;
using TestSupport::TestPicture;
using TestSupport::TestTexture;

namespace {

// Order matters in String: Uses is expanded before Later is known. Both exists as text and as
// number, sprMissing names a picture that is not registered, and aniEndless asks for more frames
// than are allowed.
const char kScript[] = R"({
    // The macros every later text may use.
    "String": {
        "{IMG}": "..\\img",
        "Uses": "[$Later$]",
        "Later": "late",
        "Both": "string"
    },
    "Dimension": { "Margin": 5, "Both": 7, "Junk": "x" },
    "Point": { "ptOffset": "3, 4" },
    "Rect": { "rcDirEdit": "125, 347, 320, 18" },
    "Texture": { "Logo": { "File": "${IMG}$\\logo.bmp" } },
    "Sprite": {
        "sprButton": { "Texture": "${IMG}$\\button.bmp", "TextureRect": "0 ,0 ,17 ,17",
                       "Hotspot": "2,3", "Alpha": 128 },
        "sprMissing": { "Texture": "${IMG}$\\missing.bmp" }
    },
    "Animation": {
        "aniSlides": { "Sprites": "${IMG}$\\hd_%02d.bmp", "SpritesRange": "1,4", "FPS": 0.1,
                       "AutoPlay": true, "HotSpot": "1,1" },
        "aniStrip": { "Texture": "${IMG}$\\button.bmp", "TextureRect": "0,0,17,17",
                      "Frames": 4, "RowFrames": 2 },
        "aniBadPattern": { "Sprites": "%s%s", "SpritesRange": "1,2" },
        "aniGif": { "Texture": "${IMG}$\\anim.gif", "AutoPlay": 1 },
        "aniGifFrames": { "Texture": "${IMG}$\\anim.gif", "Frames": 2, "RowFrames": 1 },
        "aniEndless": { "Sprites": "${IMG}$\\hd_%02d.bmp", "SpritesRange": "-5,2999" }
    },
    "Widget": {
        "Values": { "Widgets": ["a", "b"], "Flag": true, "Off": false, "Nothing": null,
                    "HTMLString": "<b>", "Mixed": ["x", 2, true, null, {}, []],
                    "Members": { "one": 1, "two": 2 } }
    }
})";

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keyed by the file name after macro expansion, with width, height and colour; a name not
        // listed fails to load.
        TestTexture::Pictures() = {{"..\\img\\button.bmp", {34, 34, 0xF800}},
                                   {"..\\img\\logo.bmp", {20, 10, 0x07E0}},
                                   {"..\\img\\bg.bmp", {64, 32, 0x001F}},
                                   {"..\\img\\anim.gif", {8, 8, 0xFFFF}}};
        // In milliseconds: the mean of 50, 100 and 150 gives the frame time of 0.1 s that the
        // animation test expects.
        TestTexture::FrameDelays() = {{"..\\img\\anim.gif", {50, 100, 150}}};
        for (int i = 1; i <= 4; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "..\\img\\hd_%02d.bmp", i);
            TestTexture::Pictures()[name] = {8, 8, static_cast<Pixel>(i)};
        }
        manager.SetTextureConstructor(TestTexture::Make);
        log.Attach(manager);
        // Set before SetString, which is static and takes no manager. The log is attached before
        // LoadScript, so messages of the load itself are recorded.
        CurrentManager = &manager;
        ResourceManager::SetString("BTN_CLOSE", "8");
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
    }
    // The manager dies with the fixture, so the global pointer must not keep its address.
    void TearDown() override { CurrentManager = nullptr; }

    ResourceManager manager;
    LogCapture log;
};

TEST_F(ResourceManagerTest, ExpandsMacros)
{
    // The braces belong to the name: between the two dollar signs stands {IMG}, the very key of
    // the String item.
    EXPECT_EQ(manager.InternalString("${IMG}$\\input.bmp"), "..\\img\\input.bmp");
    // An empty name between two signs gives one dollar sign, while a sign without a partner, as in
    // a$b, just vanishes. So in 100$$ $Margin$px the pair becomes $ and the macro 5.
    EXPECT_EQ(manager.InternalString("$$"), "$");
    EXPECT_EQ(manager.InternalString("a$b"), "ab");
    EXPECT_EQ(manager.InternalString("$BTN_CLOSE$"), "8");
    EXPECT_EQ(manager.InternalString("no macro"), "no macro");
    EXPECT_EQ(manager.InternalString("100$$ $Margin$px"), "100$ 5px");
    EXPECT_EQ(manager.InternalString("$Both$"), "7") << "the integer macro wins";

    ResourceManager::SetString("{IMG}", "C:\\Temp\\skin.tmp");
    EXPECT_EQ(manager.InternalString("${IMG}$\\input.bmp"), "C:\\Temp\\skin.tmp\\input.bmp");
}

TEST_F(ResourceManagerTest, LogsEveryExpansionOfAnUnknownMacro)
{
    log.entries.clear();
    EXPECT_EQ(manager.InternalString("x$Nope$y"), "xy");
    EXPECT_EQ(manager.InternalString("x$Nope$y"), "xy");
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].function, "RenderEngine::ResourceManager::InternalString");
    EXPECT_EQ(log.entries[0].level, 3);
    EXPECT_EQ(log.entries[0].text, "Unknown macro name [Nope] of [x$Nope$y].");
}

TEST_F(ResourceManagerTest, StringItemsSeeOnlyEarlierMacros)
{
    // LoadScript expanded this while Later was unknown, and the result is kept; a fresh expansion
    // now would give [late].
    EXPECT_EQ(manager.GetString("Uses"), "[]");
    EXPECT_EQ(manager.GetString("Later"), "late");
    EXPECT_EQ(log.Count("Unknown macro name [Later] of [[$Later$]]."), 1u);
}

TEST_F(ResourceManagerTest, ReadsValuesByType)
{
    // Keys ignore case: HtmlString finds HTMLString. Lists are joined with commas, true becomes 1,
    // and an object gives its labels without their values. A null is empty text on its own but
    // [null] inside a list.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"Widgets", "a,b"},
        {"Flag", "1"},
        {"Off", "0"},
        {"Nothing", ""},
        {"Absent", ""},
        {"HtmlString", "<b>"},
        {"Mixed", "x,2,1,[null],[Object],[Array]"},
        {"Members", "one,two"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manager.GetWidgetValue("Values", c.key), c.text) << c.key;
    EXPECT_EQ(manager.GetScriptValue("Widget", "Values", "Absent", "dflt"), "dflt");
    EXPECT_EQ(manager.GetScriptValue("Nowhere", nullptr, nullptr, "dflt"), "dflt");
    EXPECT_EQ(manager.GetScriptValue("Widget", "Values", "Nothing", "dflt"), "")
        << "null is the empty text, not the default";
}

TEST_F(ResourceManagerTest, TypedItems)
{
    EXPECT_EQ(manager.GetDimension("Margin"), 5);
    EXPECT_EQ(manager.GetDimension("Junk"), 0);
    EXPECT_EQ(manager.GetDimension("Undefined"), 0);
    manager.SetInteger("ViewWidth", 646);
    EXPECT_EQ(manager.GetDimension("ViewWidth"), 646);

    point offset = manager.GetPoint("ptOffset");
    EXPECT_EQ(offset.x, 3);
    EXPECT_EQ(offset.y, 4);
    rectangle edit = manager.GetRect("rcDirEdit");
    EXPECT_EQ(edit.x, 125);
    EXPECT_EQ(edit.y, 347);
    EXPECT_EQ(edit.width, 320);
    EXPECT_EQ(edit.height, 18);
    EXPECT_EQ(manager.GetRect("rcNone").width, 0);
}

TEST_F(ResourceManagerTest, ParseErrorKeepsTheScript)
{
    // The member a has no value, so the parse fails; reading rcDirEdit below shows that the
    // earlier script is still in use.
    const char broken[] = "{ \"String\": { \"a\": } }";
    log.entries.clear();
    EXPECT_FALSE(manager.LoadScript(broken, sizeof broken - 1));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].function, "RenderEngine::ResourceManager::LoadScript");
    EXPECT_EQ(log.entries[0].level, 3);
    EXPECT_EQ(log.entries[0].text, "Parse resource file error.");
    EXPECT_EQ(manager.GetRect("rcDirEdit").x, 125);
    EXPECT_FALSE(manager.LoadScript("", 0));
}

TEST_F(ResourceManagerTest, TexturesByItemOrFileName)
{
    // Logo is an item whose File names the picture; a name without an item is itself expanded and
    // taken as the file.
    ITexture* logo = manager.GetTexture("Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetWidth(), 20);
    EXPECT_EQ(manager.GetTexture("Logo"), logo);
    EXPECT_NE(manager.GetTexture("${IMG}$\\bg.bmp"), nullptr);
    EXPECT_EQ(manager.GetTexture(""), nullptr);

    log.entries.clear();
    EXPECT_EQ(manager.GetTexture("${IMG}$\\gone.bmp"), nullptr);
    EXPECT_EQ(manager.GetTexture("${IMG}$\\gone.bmp"), nullptr);
    ASSERT_EQ(log.entries.size(), 2u) << "a failed texture is tried again";
    EXPECT_EQ(log.entries[1].function, "RenderEngine::ResourceManager::LoadTexture");
    EXPECT_EQ(log.entries[1].text,
              "Texture [${IMG}$\\gone.bmp] load failed, file: ..\\img\\gone.bmp.");
}

TEST_F(ResourceManagerTest, SpritesFromItemsAndPictureNames)
{
    Sprite* button = manager.GetSprite("sprButton");
    ASSERT_NE(button->GetTexture(), nullptr);
    EXPECT_EQ(button->GetTextureRect().width, 17);
    EXPECT_EQ(button->GetHotspot().y, 3);
    EXPECT_EQ(button->GetAlpha(), 128);

    // No item has this name, so the picture itself becomes a sprite, all 64 pixels wide, with -1
    // where no alpha was given.
    Sprite* picture = manager.GetSprite("${IMG}$\\bg.bmp");
    ASSERT_NE(picture->GetTexture(), nullptr);
    EXPECT_EQ(picture->GetWidth(), 64);
    EXPECT_EQ(picture->GetAlpha(), -1);
    EXPECT_EQ(manager.GetSprite("${IMG}$\\bg.bmp"), picture);

    // A sprite comes back even when its picture fails, so a caller must test GetTexture and not
    // the sprite.
    Sprite* missing = manager.GetSprite("sprMissing");
    EXPECT_EQ(missing->GetTexture(), nullptr);
    EXPECT_EQ(manager.GetSprite("sprMissing"), missing) << "cached even without a picture";
}

TEST_F(ResourceManagerTest, AnimationForms)
{
    Animation* slides = manager.GetAnimation("aniSlides");
    ASSERT_EQ(slides->GetFrameSprites().size(), 4u);
    // The range 1,4 includes both ends. The frames are the same objects GetSprite returns, and the
    // animation's hotspot is written into them, so another user of hd_01.bmp sees it too.
    for (int i = 0; i < 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "..\\img\\hd_%02d.bmp", i + 1);
        EXPECT_EQ(slides->GetFrameSprites()[i], manager.GetSprite(name)) << name;
        EXPECT_EQ(slides->GetFrameSprites()[i]->GetHotspot().x, 1);
    }
    EXPECT_EQ(slides->GetFrameCount(), 4);
    // FPS 0.1 means 1 / 0.1 = 10 seconds a frame.
    EXPECT_FLOAT_EQ(slides->GetFrameDuration(), 10.0f);
    EXPECT_TRUE(slides->IsPlaying());
    EXPECT_EQ(slides->GetTexture(), slides->GetFrameSprites()[0]->GetTexture());

    Animation* strip = manager.GetAnimation("aniStrip");
    EXPECT_EQ(strip->GetFrameCount(), 4);
    EXPECT_EQ(strip->GetRowFrames(), 2);
    EXPECT_FALSE(strip->IsPlaying());
    // With two frames a row, frame 3 is in column 3 % 2 = 1 and row 3 / 2 = 1, so its corner is
    // 17,17.
    strip->SetFrame(3);
    EXPECT_EQ(strip->GetTextureRect().x, 17);
    EXPECT_EQ(strip->GetTextureRect().y, 17);

    log.entries.clear();
    // A pattern with %s would make a printf-style call read the frame number as a pointer, so it
    // is refused. The animation still exists, without frames.
    Animation* bad = manager.GetAnimation("aniBadPattern");
    EXPECT_TRUE(bad->GetFrameSprites().empty());
    EXPECT_EQ(log.Count("Sprites pattern [%s%s] needs exactly one integer conversion."), 1u);

    // From -5 to 2999 would be 3005 frames. Missing pictures keep their place in the list, so
    // index 9 is number -5 + 9 = 4.
    Animation* endless = manager.GetAnimation("aniEndless");
    ASSERT_EQ(endless->GetFrameSprites().size(), size_t(ResourceManager::kMaxFrameSprites));
    EXPECT_EQ(endless->GetFrameSprites()[9], slides->GetFrameSprites()[3]) << "hd_04.bmp";
    EXPECT_EQ(log.Count("Sprites range [-5,2999] of [..\\img\\hd_%02d.bmp] holds more than "
                        "1000 frames, loads the first 1000."),
              1u);
}

TEST_F(ResourceManagerTest, AnAnimatedTextureGivesTheFramesTheScriptLeavesOut)
{
    // aniGif states no frames, so the count and the frames a row come from the three delays;
    // aniGifFrames keeps its own 2 and 1 but still takes the picture's frame time.
    struct Case {
        const char* name;
        int frames, rowFrames;
    } cases[] = {{"aniGif", 3, 3}, {"aniGifFrames", 2, 1}};
    for (const Case& c : cases) {
        Animation* animation = manager.GetAnimation(c.name);
        EXPECT_EQ(animation->GetFrameCount(), c.frames) << c.name;
        EXPECT_EQ(animation->GetRowFrames(), c.rowFrames) << c.name;
        EXPECT_FLOAT_EQ(animation->GetFrameDuration(), 0.1f) << c.name;
    }
    Animation* gif = manager.GetAnimation("aniGif");
    ClockTarget target;
    // The frame is checked before each update: the first update only starts the count, so 0
    // appears twice, and after frame 2 the animation wraps. time must grow each round, or Update
    // would not advance.
    for (int frame : {0, 0, 1, 2, 0}) {
        EXPECT_EQ(gif->GetCurrentFrame(), frame);
        target.time += 1;
        gif->Update(&target, 0.1f);
    }
}

TEST_F(ResourceManagerTest, ClearCachesForgetsMacrosAndObjects)
{
    EXPECT_EQ(manager.GetString("Later"), "late");
    manager.ClearCaches();
    log.entries.clear();
    EXPECT_EQ(manager.InternalString("$Later$"), "");
    EXPECT_EQ(log.entries.size(), 1u);
    // Expands the item again from the script, since its cached text is gone.
    EXPECT_EQ(manager.GetString("Later"), "late") << "the script stays";
}

TEST(ResourceManagerFile, LoadsTheScriptOfCurrentManager)
{
    ResourceManager manager;
    EXPECT_FALSE(ResourceManager::LoadScriptFile("x.json")) << "no current manager";
    CurrentManager = &manager;
    const std::string path = ::testing::TempDir() + "resource_manager_test_skin.json";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("{ \"String\": { \"Name\": \"skin\" } }", file);
    std::fclose(file);
    EXPECT_TRUE(ResourceManager::LoadScriptFile(path.c_str()));
    EXPECT_EQ(manager.GetScriptPath(), path);
    EXPECT_EQ(manager.InternalString("$Name$"), "skin");
    EXPECT_FALSE(ResourceManager::LoadScriptFile(""));
    EXPECT_FALSE(ResourceManager::LoadScriptFile((path + ".missing").c_str()));
    CurrentManager = nullptr;
    std::remove(path.c_str());
}

} // namespace
