#include "base/threads/msg_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

enum : uint32_t { kRecord = 1, kWaitForGate = 2, kSendToSelf = 3, kThrow = 4, kDerivedOnly = 5 };

// Records every message it handles, with the thread that handled it.
class Recorder : public MsgThread {
public:
    Recorder() : gate(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Recorder() override
    {
        SetEvent(gate);
        Stop(true, 1000);
        CloseHandle(gate);
    }
    const MsgMap* GetMessageMap() const override { return &messageMap; }

    std::vector<uint32_t> Handled()
    {
        std::lock_guard<std::mutex> hold(lock);
        return handled;
    }

    HANDLE gate;
    std::atomic<DWORD> handlerThread{0};
    std::atomic<bool> selfSendResult{false};

protected:
    void Note(uint32_t value)
    {
        handlerThread = GetCurrentThreadId();
        std::lock_guard<std::mutex> hold(lock);
        handled.push_back(value);
    }

private:
    void OnRecord(uint32_t parameter, void*) { Note(parameter); }
    void OnWaitForGate(uint32_t parameter, void*)
    {
        WaitForSingleObject(gate, INFINITE);
        Note(parameter);
    }
    // Sends message `parameter` to itself: it must run at once, inside this handler.
    void OnSendToSelf(uint32_t parameter, void*)
    {
        Note(100);
        selfSendResult = Post(parameter, 7, nullptr, INFINITE);
        Note(101);
    }
    void OnThrow(uint32_t, void*) { throw std::runtime_error("handler failed"); }

    static const MsgMapEntry entries[];

protected:
    static const MsgMap messageMap;

private:
    std::mutex lock;
    std::vector<uint32_t> handled;
};

const MsgMapEntry Recorder::entries[] = {
    {kRecord, MsgHandlerOf(&Recorder::OnRecord)},
    {kWaitForGate, MsgHandlerOf(&Recorder::OnWaitForGate)},
    {kSendToSelf, MsgHandlerOf(&Recorder::OnSendToSelf)},
    {kThrow, MsgHandlerOf(&Recorder::OnThrow)},
    {0, nullptr},
};
const MsgMap Recorder::messageMap = {&MsgHandler::messageMap, entries};

// Answers one id of its own and every id of its base.
class DerivedRecorder : public Recorder {
public:
    const MsgMap* GetMessageMap() const override { return &messageMap; }

private:
    void OnDerivedOnly(uint32_t parameter, void*) { Note(parameter + 1000); }
    static const MsgMapEntry entries[];
    static const MsgMap messageMap;
};

const MsgMapEntry DerivedRecorder::entries[] = {
    {kDerivedOnly, MsgHandlerOf(&DerivedRecorder::OnDerivedOnly)},
    {0, nullptr},
};
const MsgMap DerivedRecorder::messageMap = {&Recorder::messageMap, entries};

using Values = std::vector<uint32_t>;

TEST(MsgThread, PostWithoutTimeoutReturnsBeforeTheHandlerRunsOnTheMessageThread)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    EXPECT_TRUE(recorder.Post(kWaitForGate, 1, nullptr, 0));
    EXPECT_TRUE(recorder.Handled().empty());
    SetEvent(recorder.gate);
    ASSERT_TRUE(recorder.Stop(false, INFINITE));
    EXPECT_EQ(recorder.Handled(), Values{1});
    EXPECT_NE(recorder.handlerThread, GetCurrentThreadId());
}

TEST(MsgThread, SendWaitsForTheHandlerAndMessagesRunInPostingOrder)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    for (uint32_t i = 1; i <= 20; ++i)
        recorder.Post(kRecord, i, nullptr, 0);
    EXPECT_TRUE(recorder.Post(kRecord, 21, nullptr, INFINITE));
    Values expected;
    for (uint32_t i = 1; i <= 21; ++i)
        expected.push_back(i);
    EXPECT_EQ(recorder.Handled(), expected);
    EXPECT_EQ(recorder.handlerThread, recorder.ThreadId());
}

TEST(MsgThread, SendToSelfRunsAtOnceAndReturnsWhetherAHandlerWasFound)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    EXPECT_TRUE(recorder.Post(kSendToSelf, kRecord, nullptr, INFINITE));
    EXPECT_TRUE(recorder.selfSendResult);
    EXPECT_EQ(recorder.Handled(), (Values{100, 7, 101}));

    EXPECT_TRUE(recorder.Post(kSendToSelf, 99, nullptr, INFINITE));
    EXPECT_FALSE(recorder.selfSendResult);
}

TEST(MsgThread, UnknownIdsAndThrowingHandlersAreConsumedAndTheLoopGoesOn)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    EXPECT_TRUE(recorder.Post(99, 1, nullptr, INFINITE));
    EXPECT_TRUE(recorder.Post(99, 1, nullptr, 0));
    EXPECT_TRUE(recorder.Post(kThrow, 0, nullptr, INFINITE));
    EXPECT_TRUE(recorder.Post(kRecord, 5, nullptr, INFINITE));
    EXPECT_EQ(recorder.Handled(), Values{5});
}

TEST(MsgThread, DerivedMapsAnswerTheirOwnAndTheirBaseIds)
{
    DerivedRecorder recorder;
    ASSERT_TRUE(recorder.Start());
    recorder.Post(kDerivedOnly, 1, nullptr, 0);
    recorder.Post(kRecord, 2, nullptr, INFINITE);
    EXPECT_EQ(recorder.Handled(), (Values{1001, 2}));
}

TEST(MsgThread, NothingIsQueuedWhileTheThreadIsNotRunning)
{
    Recorder recorder;
    EXPECT_FALSE(recorder.Post(kRecord, 1, nullptr, 0));
    EXPECT_FALSE(recorder.Post(kRecord, 1, nullptr, INFINITE));
    EXPECT_TRUE(recorder.Stop(false, 10));
    ASSERT_TRUE(recorder.Start());
    ASSERT_TRUE(recorder.Stop(false, INFINITE));
    EXPECT_FALSE(recorder.IsRunning());
    EXPECT_FALSE(recorder.Post(kRecord, 2, nullptr, 0));
    EXPECT_TRUE(recorder.Handled().empty());
}

TEST(MsgThread, RestartsAfterAStop)
{
    Recorder recorder;
    for (uint32_t round = 1; round <= 3; ++round) {
        ASSERT_TRUE(recorder.Start());
        EXPECT_TRUE(recorder.Post(kRecord, round, nullptr, INFINITE));
        ASSERT_TRUE(recorder.Stop(false, INFINITE));
    }
    EXPECT_EQ(recorder.Handled(), (Values{1, 2, 3}));
}

TEST(MsgThread, TimedOutSendReturnsZeroAndTheMessageIsStillHandled)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    recorder.Post(kWaitForGate, 1, nullptr, 0);
    EXPECT_FALSE(recorder.Post(kRecord, 2, nullptr, 50));
    SetEvent(recorder.gate);
    ASSERT_TRUE(recorder.Stop(false, INFINITE));
    EXPECT_EQ(recorder.Handled(), (Values{1, 2}));
}

TEST(MsgThread, StopWithoutTerminateLeavesABusyThreadRunning)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    recorder.Post(kWaitForGate, 1, nullptr, 0);
    EXPECT_FALSE(recorder.Stop(false, 50));
    EXPECT_TRUE(recorder.IsRunning());
    SetEvent(recorder.gate);
    EXPECT_TRUE(recorder.Stop(false, INFINITE));
    EXPECT_EQ(recorder.Handled(), Values{1});
}

TEST(MsgThread, StopWithTerminateEndsABusyThreadByForce)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    recorder.Post(kWaitForGate, 1, nullptr, 0);
    EXPECT_FALSE(recorder.Stop(true, 50));
    EXPECT_FALSE(recorder.IsRunning());
    EXPECT_FALSE(recorder.Post(kRecord, 2, nullptr, 0));
    EXPECT_TRUE(recorder.Handled().empty());
}

TEST(MsgThread, MessagesAfterTheStopEntryAreNeverHandledAndTheirSendersAreReleased)
{
    Recorder recorder;
    ASSERT_TRUE(recorder.Start());
    recorder.Post(kWaitForGate, 1, nullptr, 0);
    recorder.Post(kRecord, 2, nullptr, 0);
    std::atomic<bool> stopped{false};
    std::thread stopper([&] { stopped = recorder.Stop(false, INFINITE); });
    Sleep(200); // the stop entry is queued behind the two messages by now
    recorder.Post(kRecord, 3, nullptr, 0);
    std::atomic<int> lateSend{-1};
    std::thread sender([&] { lateSend = recorder.Post(kRecord, 4, nullptr, INFINITE); });
    Sleep(100);
    SetEvent(recorder.gate);
    stopper.join();
    sender.join();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(lateSend, 0);
    EXPECT_EQ(recorder.Handled(), (Values{1, 2}));
}

} // namespace
