// What one request's transfer has come to, from its first binding to its last (one binding per
// address of a redirect chain): the answer the server gave, the body bytes taken, whether it kept
// its limits, and what becomes of the part of a file it continues. Made fresh for every request,
// on the worker thread that runs it, so that nothing of an earlier request (nor of the first
// attempt, when a server refuses to continue a part) is left in it. The bind callbacks tell it
// what happens and read their answers from it. Times are millisecond tick counts, which wrap.
#pragma once

#include "tasks/declared_body_length.h"
#include "tasks/response_headers.h"
#include "tasks/transfer_limits.h"
#include "tasks/transfer_sink.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace WorkerTaskThread {

// The bytes of a file's part that a transfer continues (none when kept is 0), and the validator
// stored with them, which names their version.
struct PartToResume {
    uint64_t kept = 0;
    std::string validator;
};

// What MsUntilStall gives once only the stop of an aborted transfer is awaited.
constexpr uint32_t kNoStallWait = 0xFFFFFFFFu;

class TransferState {
public:
    TransferState(const TransferLimits& limits, std::wstring address, uint32_t now,
                  PartToResume resume = PartToResume());

    // The binding reported a redirect: it counts against the limit.
    void RedirectReported();
    // The next binding fetches address, which the current one was redirected to: what its answer
    // said and the sink took of it is dropped. False once the redirects passed the limit.
    bool FollowRedirect(const std::wstring& address, uint32_t now, TransferSink& sink);
    void SetFinalUrl(const std::wstring& address) { finalUrl = address; }

    // The answer's HTTP status and raw headers, before its body. The transfer fails when the
    // declared length is not a plain number or the sink cannot take it, and when the server
    // will not continue the part (WantsFreshStart). A 200 replaces the part.
    void TakeAnswer(unsigned long status, const std::string& headers, TransferSink& sink);
    // A chunk of the body, handed on to sink; false, and the transfer failed, when it passes the
    // declared length or sink cannot store it.
    bool TakeBody(const char* bytes, size_t count, uint32_t now, TransferSink& sink);
    // The binding stopped with result (an HRESULT).
    void Stop(long result);
    // What the transfer received could not be kept.
    void Fail() { failed = true; }

    // Between notifications: true, once, when the transfer must be aborted now: it passed a
    // limit, or received nothing for the stall time.
    bool DueForAbort(uint32_t now);
    // How long to wait for the next notification before DueForAbort is due.
    uint32_t MsUntilStall(uint32_t now) const;

    bool Failed() const { return failed; }
    bool Stopped() const { return answer.stopped; }
    // Stopped with success, no HTTP error status, every declared byte and within its limits.
    bool Succeeded() const;
    // A failed transfer was interrupted (dropped, stalled, aborted) rather than refused, and
    // left bytes of a version of the file that the server named, which a later one can continue.
    bool KeepsPart() const;
    // The server would not continue the part (416, or a 206 at another offset or of another
    // version): the part must be emptied and the file asked for from its start.
    bool WantsFreshStart() const { return freshStartWanted; }

    const std::wstring& RequestAddress() const { return requestAddress; }
    // The last address the bindings named; empty until one named an address.
    const std::wstring& FinalUrl() const { return finalUrl; }
    bool Redirected() const { return redirected; }
    // Of the last answer: its HTTP status (0 before one came), its Retry-After (kNoRetryAfter
    // without a usable one), the binding's outcome and the body bytes it delivered.
    unsigned long HttpStatus() const { return answer.httpStatus; }
    int64_t RetryAfter() const { return answer.retryAfterSeconds; }
    long BindingResult() const { return answer.result; }
    uint64_t ReceivedBytes() const { return answer.receivedBytes; }
    // Where the body is appended: the kept part's size while the server continues it, 0 once it
    // sends the whole file.
    uint64_t ResumedFrom() const { return resumeFrom; }
    // The version the Range request asks to continue; empty when unknown.
    const std::string& ResumeValidator() const { return storedValidator; }

private:
    // What one binding's answer said; a new binding starts with a new one.
    struct Answer {
        DeclaredBodyLength declared;
        uint64_t receivedBytes = 0;
        unsigned long httpStatus = 0;
        int64_t retryAfterSeconds = kNoRetryAfter;
        long result = 0;
        bool stopped = false;
    };

    void CountRedirect();
    void TakePartAnswer(const std::string& headers, TransferSink& sink);
    void RefuseResume();
    bool BodyComplete() const;

    TransferLimits limits;
    std::wstring requestAddress;
    std::wstring finalUrl;
    bool redirected = false; // a redirect was reported or followed
    int redirects = 0;
    uint64_t resumeFrom;
    std::string storedValidator; // sent with the Range request
    std::string partValidator;   // of the bytes in the part now; empty when unknown
    bool freshStartWanted = false;
    bool failed = false;  // a limit was passed or data could not be stored
    bool stalled = false; // the failure was the stall limit: what arrived is still good
    bool abortRequested = false;
    uint32_t lastDataTick; // when the transfer started or its latest data came
    Answer answer;
};

} // namespace WorkerTaskThread
