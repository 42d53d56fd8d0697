#include "base/threads/continuation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int liveStates = 0;

struct CountingState : Continuation_Data {
    CountingState() { ++liveStates; }
    ~CountingState() override { --liveStates; }
    int steps = 0;
};

// A resumable function with two waits, in the form the install sequence uses.
struct TwoWaits {
    bool firstReady = false;
    bool secondReady = false;
    std::string trace;

    void Step(ContinuationRecord& record)
    {
        CountingState* state = record.Resume<CountingState>();
        if (!state)
            return;
        ++state->steps;
        switch (record.resumePoint) {
        case ContinuationRecord::kNotStarted: trace += "start "; [[fallthrough]];
        case 381:
            if (!firstReady)
                return record.Wait(381);
            trace += "first ";
            [[fallthrough]];
        case 406:
            if (!secondReady)
                return record.Wait(406);
            trace += "second ";
        }
        record.Finish();
    }
};

class ContinuationTest : public testing::Test {
protected:
    void SetUp() override { liveStates = 0; }
    ContinuationRecord record;
    TwoWaits function;
};

TEST_F(ContinuationTest, WaitsAtEachPointUntilItsConditionHoldsThenFinishes)
{
    function.Step(record);
    function.Step(record);
    EXPECT_EQ(record.resumePoint, 381);
    EXPECT_EQ(liveStates, 1);
    EXPECT_EQ(static_cast<CountingState*>(record.data)->steps, 2);

    function.firstReady = true;
    function.Step(record);
    EXPECT_EQ(record.resumePoint, 406);
    function.secondReady = true;
    function.Step(record);
    EXPECT_EQ(record.resumePoint, ContinuationRecord::kFinished);
    EXPECT_EQ(record.data, nullptr);
    EXPECT_EQ(liveStates, 0);
    EXPECT_EQ(function.trace, "start first second ");

    function.Step(record);
    EXPECT_EQ(function.trace, "start first second ");
    EXPECT_EQ(record.resumePoint, ContinuationRecord::kFinished);
}

TEST_F(ContinuationTest, EndedFromOutsideItOnlyDeletesItsStateOnTheNextCall)
{
    function.Step(record);
    ASSERT_EQ(liveStates, 1);
    record.resumePoint = ContinuationRecord::kFinished;
    function.firstReady = function.secondReady = true;
    function.Step(record);
    EXPECT_EQ(liveStates, 0);
    EXPECT_EQ(record.data, nullptr);
    EXPECT_EQ(record.resumePoint, ContinuationRecord::kFinished);
    EXPECT_EQ(function.trace, "start ");
}

TEST_F(ContinuationTest, ARecordDeletedWhileWaitingDeletesItsState)
{
    {
        ContinuationRecord waiting;
        function.Step(waiting);
        EXPECT_EQ(liveStates, 1);
    }
    EXPECT_EQ(liveStates, 0);
}

} // namespace
