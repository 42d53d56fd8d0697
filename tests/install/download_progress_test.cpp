#include "install/download_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr int64_t kUnknown = WorkerTaskThread::kUnknownTotal;

// One thing the install sequence tells the progress: an archive present, one pending, a worker's
// report or an archive complete.
struct Step {
    enum Kind { kPresent, kPending, kReport, kComplete } kind;
    const char* name;
    uint64_t received = 0;
    int64_t total = kUnknown;
    double time = 0;
};

Step Present(const char* name, uint64_t size)
{
    return {Step::kPresent, name, size};
}
Step Pending(const char* name)
{
    return {Step::kPending, name};
}
Step Report(const char* name, uint64_t received, int64_t total, double time)
{
    return {Step::kReport, name, received, total, time};
}
Step Complete(const char* name)
{
    return {Step::kComplete, name};
}

void Apply(DownloadProgress& progress, const Step& step)
{
    switch (step.kind) {
    case Step::kPresent: progress.AddPresent(step.name, step.received); break;
    case Step::kPending: progress.AddPending(step.name); break;
    case Step::kReport: progress.Update(step.name, step.received, step.total, step.time); break;
    case Step::kComplete: progress.Complete(step.name); break;
    }
}

TEST(DownloadProgress, TellsBytesTotalSpeedAndShare)
{
    const int64_t k10 = 10 * kMiB, k20 = 20 * kMiB, k100 = 100 * kMiB;
    const int64_t k4G = int64_t{4} << 30;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        double now;
        const char* text;
        double fraction;
    } cases[] = {
        {"nothing reported yet", {Pending("a"), Pending("b")}, 5, "0.0 MB，0 KB/s", 0},
        {"every size known",
         {Pending("a"), Pending("b"), Report("a", 0, k10, 0), Report("b", 0, k20, 0),
          Report("a", 5 * kMiB, k10, 1), Report("b", 2 * kMiB, k20, 1)},
         1,
         "7.0 MB / 30.0 MB，7.0 MB/s",
         7.0 / 30},
        {"one size unknown leaves the total out",
         {Pending("a"), Pending("b"), Report("a", 0, k10, 0), Report("b", 0, kUnknown, 0),
          Report("a", 4 * kMiB, k10, 2), Report("b", 3 * kMiB, kUnknown, 2)},
         2,
         "7.0 MB，3.5 MB/s",
         0.4 / 2},
        {"an archive not yet begun leaves the total out",
         {Pending("a"), Pending("b"), Report("a", 0, k10, 0), Report("a", k10 / 2, k10, 1)},
         1,
         "5.0 MB，5.0 MB/s",
         0.25},
        {"present archives count as done",
         {Present("a", k20), Pending("b"), Report("b", 0, k20, 0), Report("b", 1 * kMiB, k20, 1)},
         1,
         "21.0 MB / 40.0 MB，1.0 MB/s",
         21.0 / 40},
        {"no bytes for longer than the window is zero speed",
         {Pending("a"), Report("a", 0, k10, 0), Report("a", 6 * kMiB, k10, 1)},
         10,
         "6.0 MB / 10.0 MB，0 KB/s",
         0.6},
        {"a single report is zero speed",
         {Pending("a"), Report("a", 3 * kMiB, k10, 4)},
         4,
         "3.0 MB / 10.0 MB，0 KB/s",
         0.3},
        {"the speed looks at the last three seconds only",
         {Pending("a"), Report("a", 0, k100, 0), Report("a", 60 * kMiB, k100, 1),
          Report("a", 63 * kMiB, k100, 3), Report("a", 66 * kMiB, k100, 5)},
         5,
         "66.0 MB / 100.0 MB，2.0 MB/s",
         0.66},
        {"large sizes",
         {Pending("a"), Pending("b"), Pending("c"), Report("a", 0, k4G, 0), Report("b", 0, k4G, 0),
          Report("c", 0, k4G, 0), Report("a", k4G, k4G, 2), Complete("a"),
          Report("b", k4G / 2, k4G, 2)},
         2,
         "6144.0 MB / 12288.0 MB，3072.0 MB/s",
         0.5},
        {"a small archive present weighs its bytes, not a share",
         {Present("small", kMiB), Pending("large"), Report("large", 0, 3 * kMiB, 0)},
         0,
         "1.0 MB / 4.0 MB，0 KB/s",
         0.25},
        {"a resumed transfer starts from the bytes on disk, not counted as speed",
         {Pending("a"), Report("a", 50 * kMiB, k100, 0), Report("a", 52 * kMiB, k100, 1)},
         1,
         "52.0 MB / 100.0 MB，2.0 MB/s",
         0.52},
        {"a restarted transfer falls back to zero and counts what comes again",
         {Pending("a"), Report("a", 0, k10, 0), Report("a", 4 * kMiB, k10, 1),
          Report("a", 0, k10, 1.5), Report("a", 2 * kMiB, k10, 2)},
         2,
         "2.0 MB / 10.0 MB，3.0 MB/s",
         0.2},
        {"a complete archive of unknown size counts as done with what came",
         {Pending("a"), Report("a", 0, kUnknown, 0), Report("a", 3 * kMiB, kUnknown, 1),
          Complete("a")},
         1,
         "3.0 MB / 3.0 MB，3.0 MB/s",
         1},
        {"nothing to download is all done", {}, 0, "0.0 MB / 0.0 MB，0 KB/s", 1},
        // Below 1 MB/s the speed is told in KB/s, which a slow line shows moving.
        {"a slow line in KB/s",
         {Pending("a"), Report("a", 0, k10, 0), Report("a", 120 * 1024, k10, 3)},
         3,
         "0.1 MB / 10.0 MB，40 KB/s",
         120.0 * 1024 / k10},
        {"just below 1 MB/s",
         {Pending("a"), Report("a", 0, k10, 0), Report("a", 1023 * 1024, k10, 1)},
         1,
         "1.0 MB / 10.0 MB，1023 KB/s",
         1023.0 * 1024 / k10},
        {"1 MB/s",
         {Pending("a"), Report("a", 0, k10, 0), Report("a", kMiB, k10, 1)},
         1,
         "1.0 MB / 10.0 MB，1.0 MB/s",
         0.1},
    };
    for (const Case& c : cases) {
        DownloadProgress progress;
        for (const Step& step : c.steps)
            Apply(progress, step);
        EXPECT_EQ(progress.Text(c.now), c.text) << c.what;
        EXPECT_NEAR(progress.Fraction(), c.fraction, 1e-9) << c.what;
    }
}

} // namespace
