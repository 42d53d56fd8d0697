// The completions of requests: each runs once at most, with its own report, and never after its
// requester dropped it.
#include "tasks/request_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using WorkerTaskThread::RequestTable;

// Checks one-shot completions on their own and then in a table that holds them by request id.
// Recorder hands out completions that append a name and a report to one shared vector, so a single
// comparison shows which ones ran, how often and in what order. The table tests add completions,
// then complete, drop or take them, and check what was heard and what still waits.
TEST(CompletionOnce, RunsOnceAndMayOwnWhatCanOnlyBeMoved)
{
    // Capturing a unique_ptr makes the lambda move-only; std::function would reject it because it
    // needs a copyable target.
    auto owned = std::make_unique<std::string>("owned");
    std::vector<std::string> runs;
    CompletionOnce<const std::string&> done =
        [&runs, owned = std::move(owned)](const std::string& report) {
            runs.push_back(*owned + " " + report);
        };
    CompletionOnce<const std::string&> moved = std::move(done);
    // Moving leaves the source empty, and running an empty completion does nothing, as "never"
    // shows below.
    EXPECT_FALSE(done);
    EXPECT_TRUE(moved);
    moved.Run("first");
    moved.Run("second");
    done.Run("never");
    EXPECT_EQ(runs, std::vector<std::string>{"owned first"});
    EXPECT_FALSE(moved);
}

struct Recorder {
    std::vector<std::string> runs;
    // The completion captures this, so the recorder must outlive it and stay at the same address.
    CompletionOnce<const std::string&> For(const std::string& name)
    {
        return [this, name](const std::string& report) { runs.push_back(name + ":" + report); };
    }
};

TEST(RequestTable, EachRequestHearsItsOwnReportOnceAndADroppedOneNothing)
{
    RequestTable<std::string> table;
    Recorder recorder;
    table.Add(1, recorder.For("a"));
    table.Add(2, recorder.For("b"));
    table.Add(3, recorder.For("c"));
    table.Drop(2);
    table.Complete(3, "three");
    table.Complete(3, "three again");
    table.Complete(2, "two");
    table.Complete(7, "unknown");
    EXPECT_EQ(recorder.runs, std::vector<std::string>{"c:three"});
    EXPECT_TRUE(table.Contains(1));
    EXPECT_FALSE(table.Contains(3));
    EXPECT_EQ(table.Size(), 1u);
}

// A completion may make the next request and cancel others: the table is consistent while it
// runs.
TEST(RequestTable, ACompletionMayAddAndDropRequestsWhileItRuns)
{
    RequestTable<std::string> table;
    Recorder recorder;
    table.Add(1, [&](const std::string& report) {
        recorder.runs.push_back("a:" + report);
        // The entry is gone before its completion runs, so the callback can change the table
        // without touching its own slot.
        EXPECT_FALSE(table.Contains(1));
        table.Drop(2);
        table.Add(3, recorder.For("retry"));
    });
    table.Add(2, recorder.For("b"));
    table.Complete(1, "done");
    table.Complete(2, "late");
    table.Complete(3, "again");
    EXPECT_EQ(recorder.runs, (std::vector<std::string>{"a:done", "retry:again"}));
}

TEST(RequestTable, TakeAllHandsOverTheWaitingCompletionsInSubmissionOrder)
{
    RequestTable<std::string> table;
    Recorder recorder;
    for (uint64_t id : {5, 9, 12})
        table.Add(id, recorder.For(std::to_string(id)));
    // Request 9 leaves the table here, so only 5 and 12 remain to be taken.
    table.Complete(9, "nine");
    std::vector<RequestTable<std::string>::Completion> waiting = table.TakeAll();
    EXPECT_EQ(table.Size(), 0u);
    for (auto& done : waiting)
        done.Run("stopped");
    EXPECT_EQ(recorder.runs, (std::vector<std::string>{"9:nine", "5:stopped", "12:stopped"}));
}

} // namespace
