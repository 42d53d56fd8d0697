// The requester's handle of one download it asked the worker pool for, and the completion the
// request carries: the requester's own context travels with it, so that nothing has to match a
// report back to its request by its tag. The completion runs exactly once, on the main thread,
// while the handle lives: with the report of the finished task (after the report lists had it),
// at once when there is no pool to take the request, or when the pool stops first (a report with
// only stopped set). Destroying the handle, or Cancel, drops it: a requester that has gone hears
// nothing. Main thread only.
#pragma once

#include "tasks/global_callbacks.h"
#include "tasks/request_table.h"

#include <cstdint>

namespace WorkerTaskThread {

using URLToFileCompletion = CompletionOnce<const URLToFileReport&>;
using URLToStringCompletion = CompletionOnce<const URLToStringReport&>;

// The completions of the requests under way, which the pool keeps by request id.
struct RequestCompletions {
    RequestTable<URLToFileReport> files;
    RequestTable<URLToStringReport> texts;
};

class URLRequest {
public:
    URLRequest() = default;
    // The request of id, whose completion the pool keeps.
    explicit URLRequest(uint64_t requestId) : id(requestId) {}
    URLRequest(URLRequest&& other) noexcept;
    URLRequest& operator=(URLRequest&& other) noexcept;
    URLRequest(const URLRequest&) = delete;
    URLRequest& operator=(const URLRequest&) = delete;
    ~URLRequest() { Cancel(); }

    // The completion is dropped without running. The transfer itself goes on, and the report
    // lists still hear of it.
    void Cancel();
    // Whether the completion is still to run. setup.exe never asks; the tests see with it that a
    // cancelled or finished request's completion is done with.
    bool Pending() const;

    // A new id: no two requests of the process share one.
    static uint64_t NewId();

private:
    uint64_t id = 0; // 0: no request
};

} // namespace WorkerTaskThread
