// What a transfer comes to, told the notifications of its bindings: tables of answers and
// bodies, for text and for the part of a file.
#include "tasks/text_sink.h"
#include "tasks/transfer_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace WorkerTaskThread;

// Drives a transfer's state machine by hand, with no network and with tick counts passed in as
// plain numbers. Play feeds one binding to the state in the order answer, body chunks, stop, and
// the state passes the body on to a sink. Text cases use a real TextSink, while file cases use
// PartRecord, which accepts everything and logs what was done to it. The tests then ask the state
// how the transfer ended, whether it may be redirected, continued or must start afresh, and when
// it counts as stalled.
const std::wstring kAddress = L"http://127.0.0.1/a";

// Limits small enough to cross with a few literal bytes, two redirects and one second of ticks;
// the other fields keep their defaults.
TransferLimits ShortLimits()
{
    TransferLimits limits;
    limits.maxTextBytes = 10;
    limits.maxRedirects = 2;
    limits.stallMs = 1000;
    return limits;
}

// One binding: its answer, its body in chunks, its stop.
struct Binding {
    unsigned long status;
    std::string headers;
    std::vector<std::string> chunks;
    // Rows that leave this out stop with 0, so their failures have to come from the status, the
    // headers or the byte count.
    long result = 0;
};

// Plays binding on state; false when a chunk was refused.
bool Play(TransferState& state, TransferSink& sink, const Binding& binding)
{
    // The answer goes in first because the length it declares decides which chunks may be taken.
    state.TakeAnswer(binding.status, binding.headers, sink);
    bool taken = true;
    for (const std::string& chunk : binding.chunks) {
        // Tick 0 matches the start tick of the states that Play is used with, so no stall time
        // passes during a play.
        if (!state.TakeBody(chunk.data(), chunk.size(), 0, sink)) {
            taken = false;
            break;
        }
    }
    // The stop is delivered even after a refused chunk, usually with result 0, so the state itself
    // must remember the refusal.
    state.Stop(binding.result);
    return taken;
}

TEST(TransferState, TextSucceedsOnlyWithTheWholeDeclaredBodyWithinTheLimit)
{
    // A chunk that would pass a bound is refused whole, not trimmed: with 3 bytes declared, "hel"
    // is kept and "lo" dropped; with a limit of 10, "hello" is kept and the 6 bytes of "world!"
    // would make 11. A failed transfer's body still reaches the sink, so success must be asked of
    // the state.
    struct Case {
        const char* name;
        Binding binding;
        bool succeeds;
        const char* text; // what the sink holds at the end
    } cases[] = {
        {"whole", {200, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", {"he", "llo"}}, true, "hello"},
        {"cut short", {200, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", {"hel"}}, false, "hel"},
        {"longer than declared", {200, "Content-Length: 3\r\n", {"hel", "lo"}}, false, "hel"},
        {"undeclared, to the end", {200, "", {"hello"}}, true, "hello"},
        {"declared over the limit", {200, "Content-Length: 11\r\n", {}}, false, ""},
        {"over the limit, undeclared", {200, "", {"hello", "world!"}}, false, "hello"},
        {"length no number", {200, "Content-Length: 5x\r\n", {"hello"}}, false, "hello"},
        {"HTTP error", {404, "Content-Length: 5\r\n", {"sorry"}}, false, "sorry"},
        {"binding failed", {200, "", {"hello"}, -2147467259}, false, "hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferState state(ShortLimits(), kAddress, 0);
        TextSink sink(ShortLimits().maxTextBytes);
        Play(state, sink, c.binding);
        EXPECT_EQ(state.Succeeded(), c.succeeds);
        EXPECT_EQ(sink.TakeText(), c.text);
    }
}

// What one binding said is not left for the next: the redirect's answer starts afresh.
TEST(TransferState, ARedirectStartsItsAnswerAfreshAndCountsAgainstTheLimit)
{
    TransferState state(ShortLimits(), kAddress, 0);
    TextSink sink(ShortLimits().maxTextBytes);
    // The cast is needed because the constant exceeds a 32-bit signed long, and brace
    // initialization rejects the narrowing.
    Play(
        state, sink,
        {503, "Retry-After: 30\r\nContent-Length: 4\r\n", {"busy"}, static_cast<long>(0x800C0010)});
    EXPECT_EQ(state.RetryAfter(), 30);
    ASSERT_TRUE(state.FollowRedirect(L"http://127.0.0.1/b", 0, sink));
    EXPECT_EQ(state.HttpStatus(), 0u);
    EXPECT_EQ(state.RetryAfter(), kNoRetryAfter);
    EXPECT_EQ(state.ReceivedBytes(), 0u);
    EXPECT_FALSE(state.Stopped());
    EXPECT_EQ(state.FinalUrl(), L"http://127.0.0.1/b");
    // The sink is emptied along with the state; otherwise "busy" would precede the next answer's
    // text.
    EXPECT_EQ(sink.TakeText(), "");
    Play(state, sink, {200, "Content-Length: 2\r\n", {"ok"}});
    EXPECT_TRUE(state.Succeeded());

    // The limit is 2 and /b was the first redirect, so /c is the last one allowed and /d turns the
    // transfer into a failure.
    EXPECT_TRUE(state.FollowRedirect(L"http://127.0.0.1/c", 0, sink));
    EXPECT_FALSE(state.FollowRedirect(L"http://127.0.0.1/d", 0, sink)) << "past the limit";
    EXPECT_TRUE(state.Failed());
}

// Tick counts wrap; the stall time is measured across the wrap, and the abort is asked once.
TEST(TransferState, ATransferWithoutDataForTheStallTimeIsAbortedOnce)
{
    // The start lies 256 ticks before the wrap, so start + 400 is 144. Unsigned subtraction still
    // gives 400 elapsed, which leaves 600 of the 1000.
    const uint32_t start = 0xFFFFFF00u;
    TransferState state(ShortLimits(), kAddress, start);
    TextSink sink(ShortLimits().maxTextBytes);
    EXPECT_EQ(state.MsUntilStall(start + 400), 600u);
    // Arriving data restarts the stall clock: the deadline moves from start + 1000 to start +
    // 1500, leaving 100 at start + 1400.
    state.TakeBody("a", 1, start + 500, sink);
    EXPECT_FALSE(state.DueForAbort(start + 1400));
    EXPECT_EQ(state.MsUntilStall(start + 1400), 100u);
    // Exactly the stall time without data is already enough. After this call the state has failed
    // and has no further deadline to wait for.
    EXPECT_TRUE(state.DueForAbort(start + 1500));
    EXPECT_TRUE(state.Failed());
    EXPECT_FALSE(state.DueForAbort(start + 1600));
    EXPECT_EQ(state.MsUntilStall(start + 1600), kNoStallWait);
}

// The part of a file, as a record of what the transfer did to it.
struct PartRecord : TransferSink {
    bool TakesBodyOf(const DeclaredBodyLength&) override { return true; }
    bool Receive(const char* bytes, size_t count) override
    {
        body.append(bytes, count);
        return true;
    }
    // Empties the body whatever offset is passed; the offset is only logged, so a test can check
    // where the state wanted to cut.
    void DiscardReceived(uint64_t kept) override
    {
        body.clear();
        discardedTo.push_back(kept);
    }
    bool HoldsPart() const override { return true; }
    void StoreValidator(const std::string& validator) override { validators.push_back(validator); }

    std::string body;
    std::vector<uint64_t> discardedTo;
    std::vector<std::string> validators;
};

TEST(TransferState, APartIsContinuedOnlyFromItsEndInItsOwnVersion)
{
    const PartToResume kept{100, "\"v1\""};
    // The kept part has 100 bytes, so the rest must start at offset 100: 100-104 fits and 90-104
    // does not. A full 200 answer is no failure; the old part is discarded to 0 and the new
    // validator stored.
    struct Case {
        const char* name;
        Binding binding;
        bool succeeds, freshStart;
        // A rejected continuation still reports 100; only the whole-file answer resets this to 0.
        uint64_t resumedFrom;
        std::vector<uint64_t> discardedTo;
        std::vector<std::string> validators; // stored with the part
    } cases[] = {
        {"continued",
         {206,
          "Content-Range: bytes 100-104/105\r\nETag: \"v1\"\r\nContent-Length: 5\r\n",
          {"rest!"}},
         true,
         false,
         100,
         {},
         {}},
        {"at another offset",
         {206, "Content-Range: bytes 90-104/105\r\nContent-Length: 15\r\n", {}},
         false,
         true,
         100,
         {},
         {}},
        {"of another version",
         {206, "Content-Range: bytes 100-104/105\r\nETag: \"v2\"\r\nContent-Length: 5\r\n", {}},
         false,
         true,
         100,
         {},
         {}},
        {"refused range", {416, "Content-Length: 0\r\n", {}}, false, true, 100, {}, {}},
        {"whole file instead",
         {200, "ETag: \"v2\"\r\nContent-Length: 5\r\n", {"whole"}},
         true,
         false,
         0,
         {0},
         {"\"v2\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferState state(ShortLimits(), kAddress, 0, kept);
        // Asked before any answer is played, so it comes from the kept part and not from a
        // response.
        EXPECT_EQ(state.ResumeValidator(), "\"v1\"");
        PartRecord part;
        Play(state, part, c.binding);
        EXPECT_EQ(state.Succeeded(), c.succeeds);
        EXPECT_EQ(state.WantsFreshStart(), c.freshStart);
        EXPECT_EQ(state.ResumedFrom(), c.resumedFrom);
        EXPECT_EQ(part.discardedTo, c.discardedTo);
        EXPECT_EQ(part.validators, c.validators);
    }
}

// Only an interrupted transfer of a named version leaves bytes worth continuing.
TEST(TransferState, AnInterruptedTransferKeepsItsPartARefusedOneDoesNot)
{
    // Each row that keeps nothing lacks one condition: a validator to recognize the version by, a
    // successful status, a body within its declared length (3 bytes exceed 2), or at least one
    // received byte.
    struct Case {
        const char* name;
        Binding binding;
        bool stall; // the transfer then stalls
        bool keeps;
    } cases[] = {
        {"dropped", {200, "ETag: \"v\"\r\nContent-Length: 10\r\n", {"abc"}}, false, true},
        {"stalled", {200, "ETag: \"v\"\r\nContent-Length: 10\r\n", {"abc"}}, true, true},
        {"no validator", {200, "Content-Length: 10\r\n", {"abc"}}, false, false},
        {"HTTP error", {500, "ETag: \"v\"\r\nContent-Length: 3\r\n", {"abc"}}, false, false},
        {"longer than declared",
         {200, "ETag: \"v\"\r\nContent-Length: 2\r\n", {"abc"}},
         false,
         false},
        {"nothing came", {200, "ETag: \"v\"\r\nContent-Length: 10\r\n", {}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferState state(ShortLimits(), kAddress, 0);
        PartRecord part;
        Play(state, part, c.binding);
        // The chunks arrived at tick 0, so a tick equal to stallMs is exactly the deadline.
        if (c.stall)
            EXPECT_TRUE(state.DueForAbort(ShortLimits().stallMs));
        EXPECT_FALSE(state.Succeeded());
        EXPECT_EQ(state.KeepsPart(), c.keeps);
    }
}

} // namespace
