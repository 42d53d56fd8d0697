#include "install/background_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

void WaitUntilFinished(const BackgroundJob& job)
{
    while (!job.Finished())
        std::this_thread::yield();
}

TEST(BackgroundJob, RunsItsWorkOnAnotherThreadOneAtATime)
{
    BackgroundJob job;
    std::atomic<bool> release{false};
    std::thread::id worker;
    job.Start([&] {
        worker = std::this_thread::get_id();
        while (!release)
            std::this_thread::yield();
        return 7;
    });
    EXPECT_TRUE(job.Busy());
    // The work waits for release: it cannot have finished, and a second start is refused.
    EXPECT_FALSE(job.Finished());
    job.Start([] { return 1; });
    release = true;
    WaitUntilFinished(job);
    EXPECT_EQ(job.Collect(), 7);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_FALSE(job.Busy());

    job.Start([] { return 3; });
    WaitUntilFinished(job);
    EXPECT_EQ(job.Collect(), 3);
}

} // namespace
