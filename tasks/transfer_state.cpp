#include "tasks/transfer_state.h"

#include <utility>

namespace WorkerTaskThread {

TransferState::TransferState(const TransferLimits& transferLimits, std::wstring address,
                             uint32_t now, PartToResume resume)
    : limits(transferLimits), requestAddress(std::move(address)), resumeFrom(resume.kept),
      storedValidator(resume.validator), partValidator(std::move(resume.validator)),
      lastDataTick(now)
{
}

void TransferState::RedirectReported()
{
    redirected = true;
    CountRedirect();
}

bool TransferState::FollowRedirect(const std::wstring& address, uint32_t now, TransferSink& sink)
{
    CountRedirect();
    requestAddress = address;
    finalUrl = address;
    redirected = true;
    answer = Answer();
    lastDataTick = now;
    sink.DiscardReceived(resumeFrom);
    return !failed;
}

void TransferState::CountRedirect()
{
    if (++redirects > limits.maxRedirects)
        failed = true;
}

void TransferState::TakeAnswer(unsigned long status, const std::string& headers, TransferSink& sink)
{
    answer.httpStatus = status;
    // Both forms of the header give at most INT64_MAX seconds.
    uint64_t wait = 0;
    answer.retryAfterSeconds =
        RetryAfterSeconds(headers, wait) ? static_cast<int64_t>(wait) : kNoRetryAfter;
    answer.declared = ReadDeclaredBodyLength(headers);
    if (sink.HoldsPart())
        TakePartAnswer(headers, sink);
    if (answer.declared.kind == DeclaredBodyLength::kInvalid || !sink.TakesBodyOf(answer.declared))
        failed = true;
}

// A 206 must continue the part exactly where it ends, and be of the version the part is of when
// it names one; its declared length is then the remainder, which the limits are held to. A 200
// replaces the part. Anything else the server says about the range makes the worker ask for the
// whole file again.
void TransferState::TakePartAnswer(const std::string& headers, TransferSink& sink)
{
    if (answer.httpStatus == 206) {
        uint64_t first = 0;
        std::string validator = RangeValidator(headers);
        bool sameVersion = validator.empty() || validator == storedValidator;
        if (resumeFrom == 0 || !ContentRangeStart(headers, first) || first != resumeFrom ||
            !sameVersion) {
            RefuseResume();
        }
        return;
    }
    if (answer.httpStatus == 416)
        return RefuseResume();
    if (answer.httpStatus != 200)
        return;
    if (resumeFrom > 0) {
        resumeFrom = 0;
        sink.DiscardReceived(0);
    }
    partValidator = RangeValidator(headers);
    sink.StoreValidator(partValidator);
}

// Nothing of this answer is taken; the part is emptied before the file is asked for again.
void TransferState::RefuseResume()
{
    freshStartWanted = true;
    failed = true;
}

// A body that passes its declared length is not the one declared.
bool TransferState::TakeBody(const char* bytes, size_t count, uint32_t now, TransferSink& sink)
{
    lastDataTick = now;
    answer.receivedBytes += count;
    bool taken = (answer.declared.kind != DeclaredBodyLength::kDeclared ||
                  answer.receivedBytes <= answer.declared.bytes) &&
                 sink.Receive(bytes, count);
    if (!taken)
        failed = true;
    return taken;
}

void TransferState::Stop(long result)
{
    answer.result = result;
    answer.stopped = true;
}

bool TransferState::DueForAbort(uint32_t now)
{
    if (abortRequested)
        return false;
    if (!failed && now - lastDataTick >= limits.stallMs)
        failed = stalled = true;
    abortRequested = failed;
    return failed;
}

uint32_t TransferState::MsUntilStall(uint32_t now) const
{
    // After the abort only the stop is awaited, which the services always report.
    if (abortRequested)
        return kNoStallWait;
    uint32_t idle = now - lastDataTick;
    return idle >= limits.stallMs ? 0 : static_cast<uint32_t>(limits.stallMs - idle);
}

bool TransferState::Succeeded() const
{
    return answer.stopped && answer.result >= 0 && answer.httpStatus < 400 && !failed &&
           BodyComplete();
}

// Without a declared length, the end of the stream is the end of the body.
bool TransferState::BodyComplete() const
{
    return answer.declared.kind != DeclaredBodyLength::kDeclared ||
           answer.receivedBytes == answer.declared.bytes;
}

bool TransferState::KeepsPart() const
{
    bool interrupted = !failed || stalled;
    unsigned long status = answer.httpStatus;
    bool ofTheFile = status == 0 || status == 200 || status == 206;
    return interrupted && ofTheFile && !partValidator.empty() &&
           resumeFrom + answer.receivedBytes > 0;
}

} // namespace WorkerTaskThread
