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

// The owner is told on the job's thread once the result is there to collect.
TEST(BackgroundJob, TellsItsOwnerOnceTheResultIsReady)
{
    BackgroundJob job;
    std::atomic<int> notified{0};
    std::atomic<bool> finishedWhenNotified{false};
    job.SetOnFinished([&] {
        finishedWhenNotified = job.Finished();
        ++notified;
    });
    job.Start([] { return 5; });
    while (notified.load() == 0)
        std::this_thread::yield();
    EXPECT_TRUE(finishedWhenNotified);
    EXPECT_EQ(job.Collect(), 5);
    EXPECT_EQ(notified.load(), 1);
}

} // namespace
