/*
 * Checks the switch between a short active and a long idle frame period. AfterFrame is told
 * whether the frame changed and whether work is pending; a run of kSteady calls with neither
 * brings the idle period, and OnInput ends it without waiting for a frame.
 */
#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace {

constexpr unsigned kActive = 50, kIdle = 250, kSteady = 3;

TEST(FramePacer, SlowsOnlyAfterEnoughSteadyFramesWithNothingPending)
{
    FramePacer pacer(kActive, kIdle, kSteady);
    EXPECT_EQ(pacer.Period(), kActive);
    EXPECT_EQ(pacer.AfterFrame(false, false), kActive);
    EXPECT_EQ(pacer.AfterFrame(false, false), kActive);
    EXPECT_EQ(pacer.AfterFrame(false, false), kIdle);
    EXPECT_EQ(pacer.AfterFrame(false, false), kIdle);
}

// Whatever wakes the frames, they stay active until the steady frames have been counted again.
TEST(FramePacer, InputAChangedFrameOrPendingWorkBringBackTheActivePeriod)
{
    enum Wake { kInput, kChangedFrame, kPendingWork };
    for (Wake wake : {kInput, kChangedFrame, kPendingWork}) {
        // A new pacer for each cause keeps the steady count of one from reaching the next.
        FramePacer pacer(kActive, kIdle, kSteady);
        for (unsigned i = 0; i < kSteady; ++i)
            pacer.AfterFrame(false, false);
        ASSERT_EQ(pacer.Period(), kIdle) << wake;
        unsigned period = wake == kInput
                              ? pacer.OnInput()
                              : pacer.AfterFrame(wake == kChangedFrame, wake == kPendingWork);
        EXPECT_EQ(period, kActive) << wake;
        // The waking call itself is not counted as steady: the next two frames still give 50 and
        // the third gives 250.
        for (unsigned i = 0; i + 1 < kSteady; ++i)
            EXPECT_EQ(pacer.AfterFrame(false, false), kActive) << wake << " frame " << i;
        EXPECT_EQ(pacer.AfterFrame(false, false), kIdle) << wake;
    }
}

TEST(FramePacer, AnInstallationKeepsEveryFrameActive)
{
    FramePacer pacer(kActive, kIdle, kSteady);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(pacer.AfterFrame(false, true), kActive) << i;
}

} // namespace
