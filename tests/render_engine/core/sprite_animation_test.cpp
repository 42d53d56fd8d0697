/*
 * Draws sprites and runs animations on TestTexture, which records its draw calls, and on
 * ClockTarget, whose time the tests set by hand. An Animation advances at most once for each time
 * value and carries the unused rest of dt over, so time must change between updates that should
 * count. The picture table and the call list are shared by the tests, so a test registers its own
 * pictures and clears the calls before it reads them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render_engine/core/animation.h"
#include "render_engine/core/sprite.h"
#include "tests/render_engine/widgets/test_texture.h"

using namespace RenderEngine;
using TestSupport::ClockTarget;
using TestSupport::DrawCall;
using TestSupport::TestTexture;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestTexture::Pictures() = {{"tile", {17, 10, 0xF800}}};
        TestTexture::Calls().clear();
        ASSERT_TRUE(texture.LoadFromFile("tile"));
        sprite.SetTexture(&texture);
    }

    // Declared before sprite, which points to it, so that it is destroyed after it.
    TestTexture texture;
    Sprite sprite;
    ClockTarget target;
};

TEST_F(SpriteTest, TakesTheWholePictureWithoutARectangle)
{
    EXPECT_EQ(sprite.GetWidth(), 17);
    EXPECT_EQ(sprite.GetHeight(), 10);
}

TEST_F(SpriteTest, TilesCutTheLastColumnAndRow)
{
    // Mode 1 repeats across, 2 down and 3 both ways, row by row; 0 and 9 draw once. In the first
    // case a tile 17 wide fills 40 as 17 + 17 + 6, from x = 5 to 45, and the height stays 10
    // although the area has 25. An area without width draws nothing.
    struct Case {
        int mode;
        rectangle area;
        std::vector<std::vector<int>> draws; // x, y, width, height
    } cases[] = {
        {1, {5, 7, 40, 25}, {{5, 7, 17, 10}, {22, 7, 17, 10}, {39, 7, 6, 10}}},
        {2, {5, 7, 12, 25}, {{5, 7, 12, 10}, {5, 17, 12, 10}, {5, 27, 12, 5}}},
        {3, {0, 0, 20, 15}, {{0, 0, 17, 10}, {17, 0, 3, 10}, {0, 10, 17, 5}, {17, 10, 3, 5}}},
        {0, {0, 0, 40, 5}, {{0, 0, 17, 5}}},
        {9, {0, 0, 8, 40}, {{0, 0, 8, 10}}},
        {3, {0, 0, 0, 40}, {}},
    };
    for (const Case& c : cases) {
        TestTexture::Calls().clear();
        DrawSpriteTiled(c.mode, &sprite, c.area, &target);
        std::vector<std::vector<int>> draws;
        for (const DrawCall& call : TestTexture::Calls())
            draws.push_back({call.x, call.y, call.rect.width, call.rect.height});
        EXPECT_EQ(draws, c.draws) << "mode " << c.mode;
    }
}

TEST_F(SpriteTest, AlphaAndHotspot)
{
    sprite.SetHotspot({5, 5});
    // 255 and -1 both reach the texture as -1, and 0 makes no draw call at all. The hotspot is
    // taken off the position: 100 - 5 = 95.
    struct Case {
        int alpha;
        size_t calls;
        int recorded;
    } cases[] = {{255, 1, -1}, {-1, 1, -1}, {128, 1, 128}, {1, 1, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        TestTexture::Calls().clear();
        sprite.SetAlpha(c.alpha);
        DrawSprite(100, 100, &sprite, &target);
        ASSERT_EQ(TestTexture::Calls().size(), c.calls) << c.alpha;
        if (c.calls) {
            EXPECT_EQ(TestTexture::Calls()[0].alpha, c.recorded);
            EXPECT_EQ(TestTexture::Calls()[0].x, 95);
            EXPECT_EQ(TestTexture::Calls()[0].y, 95);
        }
    }
}

TEST_F(SpriteTest, AChangeLastsUntilDrawnInALaterFrame)
{
    target.time = 1;
    DrawSprite(0, 0, &sprite, &target);
    target.time = 2;
    DrawSprite(0, 0, &sprite, &target);
    EXPECT_FALSE(sprite.HasChanged());

    // Changed after the drawing at time 2. Further draws at time 2 keep the flag, so all draws of
    // one frame see the change; the draw at time 3 clears it.
    sprite.SetTextureRect({1, 1, 5, 5});
    EXPECT_TRUE(sprite.HasChanged());
    DrawSprite(0, 0, &sprite, &target);
    EXPECT_TRUE(sprite.HasChanged()) << "still the frame of the first drawing";
    DrawSprite(0, 0, &sprite, &target);
    EXPECT_TRUE(sprite.HasChanged());
    target.time = 3;
    DrawSprite(0, 0, &sprite, &target);
    EXPECT_FALSE(sprite.HasChanged());

    sprite.SetTextureRect({1, 1, 5, 5});
    EXPECT_FALSE(sprite.HasChanged()) << "the same rectangle is no change";
}

// Frames shown after each of count updates of one frame time.
std::vector<int> RunFrames(Animation& animation, ClockTarget& target, int count)
{
    std::vector<int> frames;
    for (int i = 0; i < count; ++i) {
        // The dt below is exactly one frame time, so an update moves by one frame; without a new
        // time it would be ignored.
        target.time += 1;
        animation.Update(&target, animation.GetFrameDuration());
        frames.push_back(animation.GetCurrentFrame());
    }
    return frames;
}

TEST(AnimationTest, PlayModes)
{
    TestTexture::Pictures() = {{"strip", {68, 17, 0x07E0}}};
    // Odd modes run backwards from frame 3, even ones forwards from 0. 0 and 1 stop at the far
    // end, 2 and 3 after coming back, 4 and 5 jump to their start again, 6 and 7 turn round
    // without end; at a turn the end frame shows once.
    struct Case {
        int mode;
        std::vector<int> frames;
        bool playing;
    } cases[] = {
        {0, {1, 2, 3, 3, 3, 3}, false},       {1, {2, 1, 0, 0, 0, 0}, false},
        {2, {1, 2, 3, 2, 1, 0, 0, 0}, false}, {3, {2, 1, 0, 1, 2, 3, 3, 3}, false},
        {4, {1, 2, 3, 0, 1, 2}, true},        {5, {2, 1, 0, 3, 2, 1}, true},
        {6, {1, 2, 3, 2, 1, 0, 1, 2}, true},  {7, {2, 1, 0, 1, 2, 3, 2, 1}, true},
    };
    for (const Case& c : cases) {
        TestTexture texture;
        ASSERT_TRUE(texture.LoadFromFile("strip"));
        Animation animation;
        animation.SetTexture(&texture);
        animation.SetTextureRect({0, 0, 17, 17});
        animation.SetFrameCount(4);
        animation.SetRowFrames(4);
        animation.SetFrameDuration(10);
        animation.SetPlayMode(c.mode);
        animation.Play();
        ClockTarget target;
        // Read after Play, since the backward modes begin at frame 3.
        const int start = animation.GetCurrentFrame();
        EXPECT_EQ(RunFrames(animation, target, 1), std::vector<int>{start})
            << "the first update after Play only starts the count";
        std::vector<int> frames = RunFrames(animation, target, static_cast<int>(c.frames.size()));
        EXPECT_EQ(frames, c.frames) << "mode " << c.mode;
        EXPECT_EQ(animation.IsPlaying(), c.playing) << "mode " << c.mode;
        EXPECT_EQ(animation.GetTextureRect().x, 17 * animation.GetCurrentFrame());
    }
}

TEST(AnimationTest, StripRowsAndTiming)
{
    TestTexture::Pictures() = {{"grid", {34, 34, 0x07E0}}};
    TestTexture texture;
    ASSERT_TRUE(texture.LoadFromFile("grid"));
    Animation animation;
    animation.SetTexture(&texture);
    animation.SetTextureRect({0, 0, 17, 17});
    animation.SetFrameCount(4);
    animation.SetRowFrames(2);
    // 3 % 2 = 1 and 3 / 2 = 1, so column and row are both 1; the -3 below becomes -3 + 4 = 1,
    // which lies in the first row.
    animation.SetFrame(3);
    EXPECT_EQ(animation.GetTextureRect().x, 17);
    EXPECT_EQ(animation.GetTextureRect().y, 17);
    animation.SetFrame(-3);
    EXPECT_EQ(animation.GetCurrentFrame(), 1) << "negative frames wrap to the end";
    EXPECT_EQ(animation.GetTextureRect().x, 17);
    EXPECT_EQ(animation.GetTextureRect().y, 0);

    animation.SetFrameDuration(0.1f);
    animation.Play();
    ClockTarget target;
    target.time = 1;
    // The first update after Play counts no time, though 0.25 s would hold two frames.
    animation.Update(&target, 0.25f);
    EXPECT_EQ(animation.GetCurrentFrame(), 0);
    animation.Update(&target, 0.25f);
    EXPECT_EQ(animation.GetCurrentFrame(), 0) << "one advance per engine time";
    target.time = 2;
    // 0.25 s holds two frames of 0.1 s and leaves 0.05 s; 0.04 more is too little, and another
    // 0.02 makes 0.11, enough for frame 3.
    animation.Update(&target, 0.25f);
    EXPECT_EQ(animation.GetCurrentFrame(), 2);
    target.time = 3;
    animation.Update(&target, 0.04f);
    EXPECT_EQ(animation.GetCurrentFrame(), 2) << "0.05 s were kept, 0.09 s are not a frame";
    target.time = 4;
    animation.Update(&target, 0.02f);
    EXPECT_EQ(animation.GetCurrentFrame(), 3);

    animation.Stop();
    target.time = 5;
    animation.Update(&target, 1.0f);
    EXPECT_EQ(animation.GetCurrentFrame(), 3) << "a stopped animation keeps its frame";
}

TEST(AnimationTest, AnAnimatedTextureGivesItsFramesAndTheirAverageTime)
{
    TestTexture::Pictures() = {{"gif", {8, 8, 0x07E0}}};
    // SetTexture alone sets both values: (50 + 100 + 150) / 3 ms = 0.1 s. Delays that sum to 0
    // leave the frame time at 1 s but still count as frames.
    struct Case {
        std::vector<int> delays;
        float frameDuration; // the default where the picture states no delays
    } cases[] = {{{50, 100, 150}, 0.1f}, {{0, 0}, 1.0f}};
    for (const Case& c : cases) {
        TestTexture::FrameDelays() = {{"gif", c.delays}};
        TestTexture texture;
        ASSERT_TRUE(texture.LoadFromFile("gif"));
        Animation animation;
        animation.SetTexture(&texture);
        EXPECT_EQ(animation.GetFrameCount(), static_cast<int>(c.delays.size()));
        EXPECT_FLOAT_EQ(animation.GetFrameDuration(), c.frameDuration);
    }
}

// Far more frame times than frames in one update (a huge "Fps", or a long pause): the update
// ends, with the animation as far on as its frames go.
TEST(AnimationTest, AnUpdateOfCountlessFrameTimesEnds)
{
    TestTexture::Pictures() = {{"strip", {68, 17, 0x07E0}}};
    // 0.05 s at 1e-9 s a frame is 50 million steps. Near 1e8 a float is so coarse that taking off
    // 0.1 changes nothing, so a float loop that subtracts frame by frame would never end.
    struct Case {
        float frameDuration, dt;
        int mode, frame;
    } cases[] = {
        {1e-9f, 0.05f, kPlayOnce, 3},
        {0.1f, 1e8f, kPlayOnce, 3},
        {1e-9f, 0.05f, kPlayThereAndBack, 0},
    };
    for (const Case& c : cases) {
        TestTexture texture;
        ASSERT_TRUE(texture.LoadFromFile("strip"));
        Animation animation;
        animation.SetTexture(&texture);
        animation.SetTextureRect({0, 0, 17, 17});
        animation.SetFrameCount(4);
        animation.SetFrameDuration(c.frameDuration);
        animation.SetPlayMode(c.mode);
        animation.Play();
        ClockTarget target;
        // Uses up the first update after Play, which would otherwise ignore dt.
        RunFrames(animation, target, 1);
        target.time += 1;
        animation.Update(&target, c.dt);
        EXPECT_EQ(animation.GetCurrentFrame(), c.frame) << "mode " << c.mode << ", dt " << c.dt;
        EXPECT_FALSE(animation.IsPlaying()) << "mode " << c.mode << ", dt " << c.dt;
    }
}

TEST(AnimationTest, FrameSprites)
{
    TestTexture::Pictures() = {{"a", {4, 4, 1}}, {"b", {6, 6, 2}}};
    TestTexture first, second;
    ASSERT_TRUE(first.LoadFromFile("a"));
    ASSERT_TRUE(second.LoadFromFile("b"));
    // The animation is given pointers to these, so they are declared before it and live longer.
    Sprite one, two;
    one.SetTexture(&first);
    two.SetTexture(&second);
    two.SetHotspot({3, 3});
    two.SetAlpha(100);
    Animation animation;
    animation.SetFrameSprites({&one, &two});
    EXPECT_EQ(animation.GetFrameCount(), 2);
    animation.SetFrame(1);
    // Texture, size, hotspot and alpha follow the sprite of the current frame; nothing was set on
    // the animation itself.
    EXPECT_EQ(animation.GetTexture(), &second);
    EXPECT_EQ(animation.GetWidth(), 6);
    EXPECT_EQ(animation.GetHotspot().x, 3);
    EXPECT_EQ(animation.GetAlpha(), 100);
    // Replaces the count taken from the list, so a frame can be without a sprite of its own.
    animation.SetFrameCount(3);
    animation.SetFrame(2);
    EXPECT_EQ(animation.GetTexture(), &first) << "a missing frame sprite shows frame 0";
}

} // namespace
