#include "base/threads/fiber_script_executer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int liveScripts = 0;

// A script whose body yields `yields` times, noting each resume, then returns (or throws).
class CountingScript : public FiberScript {
public:
    CountingScript(int scriptId, const char* scriptName, int yieldCount) : yields(yieldCount)
    {
        ++liveScripts;
        id = scriptId;
        std::strncpy(name, scriptName, sizeof name - 1);
        value = scriptId * 10;
        extra = scriptId * 100;
        entry = FiberEntryDelegate::FromFunction(&Body);
    }
    ~CountingScript() override { --liveScripts; }

    static void Body(FiberScript* record, int id, const char*, int)
    {
        auto* self = static_cast<CountingScript*>(record);
        for (int i = 0;; ++i) {
            trace.push_back(std::to_string(id) + "@" + std::to_string(self->time));
            if (i == self->yields)
                break;
            self->YieldFrame();
        }
        if (self->throws)
            throw std::runtime_error("script failed");
    }

    static std::vector<std::string> trace;
    int yields;
    bool throws = false;
};
std::vector<std::string> CountingScript::trace;

struct Completions {
    std::vector<std::string> calls;
    DWORD thread = 0;
    void OnCompleted(int id, const char* name, int value, int extra)
    {
        calls.push_back(std::to_string(id) + ":" + name + ":" + std::to_string(value) + ":" +
                        std::to_string(extra));
        thread = GetCurrentThreadId();
    }
    FiberCompletionDelegate Delegate()
    {
        return FiberCompletionDelegate::FromMethod<Completions, &Completions::OnCompleted>(this);
    }
};

using Strings = std::vector<std::string>;

class FiberScriptExecuterTest : public testing::Test {
protected:
    void SetUp() override
    {
        liveScripts = 0;
        CountingScript::trace.clear();
        ASSERT_TRUE(executer.Start());
    }
    CountingScript* Add(int id, const char* name, int yields, bool withCompletion = true)
    {
        auto* script = new CountingScript(id, name, yields);
        if (withCompletion)
            script->completion = completions.Delegate();
        EXPECT_TRUE(executer.Post(FiberScriptExecuter::kAddFiber, 0, script, INFINITE));
        return script;
    }

    Completions completions;
    FiberScriptExecuter executer;
};

TEST_F(FiberScriptExecuterTest, ScriptsResumeOncePerFrameInOrderOfAddition)
{
    Add(1, "one", 2);
    Add(2, "two", 1);
    EXPECT_TRUE(CountingScript::trace.empty()) << "ran before the first step";
    EXPECT_TRUE(executer.FrameStep(0.5f));
    EXPECT_TRUE(executer.FrameStep(0.25f));
    EXPECT_EQ(CountingScript::trace,
              (Strings{"1@0.500000", "2@0.500000", "1@0.750000", "2@0.750000"}));
    EXPECT_EQ(completions.calls, Strings{"2:two:20:200"});
    EXPECT_TRUE(executer.FrameStep(0.25f));
    EXPECT_EQ(completions.calls, (Strings{"2:two:20:200", "1:one:10:100"}));
    EXPECT_EQ(liveScripts, 0);
}

TEST_F(FiberScriptExecuterTest, AScriptEndingInItsFirstResumeCompletesOnTheMainThreadThatFrame)
{
    Add(3, "quick", 0);
    EXPECT_TRUE(executer.FrameStep(0.05f));
    EXPECT_EQ(completions.calls, Strings{"3:quick:30:300"});
    EXPECT_EQ(completions.thread, GetCurrentThreadId());
    EXPECT_EQ(liveScripts, 0);
}

TEST_F(FiberScriptExecuterTest, AThrowingScriptEndsNormally)
{
    CountingScript* script = Add(4, "throws", 1);
    script->throws = true;
    executer.FrameStep(0);
    executer.FrameStep(0);
    EXPECT_EQ(completions.calls, Strings{"4:throws:40:400"});
    EXPECT_EQ(liveScripts, 0);
}

TEST_F(FiberScriptExecuterTest, RemovedScriptsNeverRunAgainAndLeaveNoNotice)
{
    Add(1, "Removed", 0);
    Add(2, "kept", 5);
    Add(3, "byId", 5);
    Add(4, "last", 5, false);
    char name[] = "REMOVED";
    executer.Post(FiberScriptExecuter::kRemoveFiber, FiberScriptExecuter::kRemoveByName, name,
                  INFINITE);
    executer.FrameStep(1);
    executer.Post(FiberScriptExecuter::kRemoveFiber, 0, reinterpret_cast<void*>(3), INFINITE);
    executer.Post(FiberScriptExecuter::kRemoveFiber, 0, reinterpret_cast<void*>(99), INFINITE);
    executer.FrameStep(1);
    EXPECT_EQ(CountingScript::trace,
              (Strings{"2@1.000000", "3@1.000000", "4@1.000000", "2@2.000000", "4@2.000000"}));
    EXPECT_EQ(liveScripts, 2);
    executer.Post(FiberScriptExecuter::kRemoveAllFibers, 0, nullptr, INFINITE);
    EXPECT_EQ(liveScripts, 0);
    executer.FrameStep(1);
    EXPECT_TRUE(completions.calls.empty());
}

TEST_F(FiberScriptExecuterTest, StoppingFreesLiveScriptsAndLaterStepsAreNotDelivered)
{
    Add(1, "a", 5);
    Add(2, "b", 5);
    executer.FrameStep(1);
    ASSERT_TRUE(executer.Stop(false, INFINITE));
    EXPECT_EQ(liveScripts, 0);
    EXPECT_FALSE(executer.FrameStep(1));
    EXPECT_EQ(CountingScript::trace.size(), 2u);

    ASSERT_TRUE(executer.Start());
    Add(5, "again", 0);
    EXPECT_TRUE(executer.FrameStep(1));
    EXPECT_EQ(completions.calls, Strings{"5:again:50:500"});
}

} // namespace
