#include <gtest/gtest.h>

#include "app/monotonic_clock.h"

#include <cstdint>

namespace {

TEST(MonotonicClock, StartsAtTheCounterAndRepeatsAnUnchangedValue)
{
    MonotonicClock clock;
    EXPECT_DOUBLE_EQ(clock.Seconds(0), 0.0);
    EXPECT_DOUBLE_EQ(clock.Seconds(12345), 12.345);
    EXPECT_DOUBLE_EQ(clock.Seconds(12345), 12.345);
    EXPECT_DOUBLE_EQ(clock.Seconds(13345), 13.345);
}

TEST(MonotonicClock, NeverGoesBackWhenTheCounterWraps)
{
    MonotonicClock clock;
    const uint32_t nearWrap = 0xFFFFFF00u;
    const double before = clock.Seconds(nearWrap);
    EXPECT_DOUBLE_EQ(before, nearWrap / 1000.0);
    // 0x100 past zero is 0x200 ms after nearWrap; the wrap step counts one millisecond less.
    const double after = clock.Seconds(0x100);
    EXPECT_GT(after, before);
    EXPECT_NEAR(after - before, 0x1FF / 1000.0, 1e-9);
    // Later values go on from the new base.
    EXPECT_NEAR(clock.Seconds(0x100 + 5000) - after, 5.0, 1e-9);
}

TEST(MonotonicClock, RebasesAfterADaySoThatALaterWrapIsSeen)
{
    MonotonicClock clock;
    const uint32_t day = 86400000u;
    double t = 0;
    double last = clock.Seconds(1);
    // Walk the counter once around in steps just over a day, then a little past zero.
    for (uint64_t count = 1; count + day + 1 < 0x100000000ull; count += day + 1) {
        t = clock.Seconds(static_cast<uint32_t>(count + day + 1));
        EXPECT_GT(t, last);
        last = t;
    }
    EXPECT_GT(clock.Seconds(10), last);
}

} // namespace
