// The free space a file download may still use, against volumes that count what is written at
// once, late, or not at all.
#include "tasks/free_space_budget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using WorkerTaskThread::FreeSpaceBudget;

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kReserve = 64 * kMiB;

TEST(FreeSpaceBudget, ABodyFitsOnlyAboveTheReserve)
{
    struct Case {
        uint64_t free, body;
        bool fits;
    } cases[] = {
        {kReserve + 10, 10, true},
        {kReserve + 10, 11, false},
        {kReserve - 1, 0, false},
        {UINT64_MAX, UINT64_MAX, false}, // no overflow makes it fit
        {UINT64_MAX, UINT64_MAX - kReserve, true},
    };
    for (const Case& c : cases) {
        FreeSpaceBudget budget(kReserve, [&] { return c.free; });
        EXPECT_EQ(budget.Fits(c.body), c.fits) << c.free << " free, " << c.body << " bytes";
    }
}

// 3 MiB above the reserve, taken in chunks of 256 KiB: twelve chunks fit, whether the volume
// counts them or not, and the volume is asked once per MiB.
TEST(FreeSpaceBudget, NeverTakesMoreThanAnyLookLeftAndLooksOncePerInterval)
{
    for (bool counts : {true, false}) {
        SCOPED_TRACE(counts ? "the volume counts what is written" : "the volume counts nothing");
        uint64_t free = kReserve + 3 * kMiB;
        int looks = 0;
        FreeSpaceBudget budget(kReserve, [&] {
            ++looks;
            return free;
        });
        int taken = 0;
        while (budget.Take(kMiB / 4)) {
            ++taken;
            if (counts)
                free -= kMiB / 4;
        }
        EXPECT_EQ(taken, 12);
        EXPECT_EQ(looks, 4); // one per MiB, and the one that found no room
    }
}

} // namespace
