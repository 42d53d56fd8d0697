// The process-wide callback lists: the frame tick, the progress and the reports of finished
// downloads. They exist from StartWorkerTasks to StopWorkerTasks and are used on the main thread
// only.
#pragma once

#include "base/threads/callback_list.h"
#include "tasks/file_digests.h"
#include "tasks/response_headers.h"
#include "tasks/transfer_progress.h"

#include <cstdint>
#include <string>

// What became of one download into a file.
struct URLToFileReport {
    std::string url;        // as the caller gave it
    std::string reportPath; // as the caller gave it
    bool ok = false;
    std::string finalUrl; // the address that answered after redirects; set only on success
    std::string tag;
    unsigned long httpStatus = 0; // of the last answer; 0 when none came
    int64_t retryAfterSeconds = WorkerTaskThread::kNoRetryAfter; // the last answer's Retry-After
    long bindingResult = 0;      // the HRESULT the binding ended with
    uint64_t bytesReceived = 0;  // body bytes of this attempt
    uint64_t resumedFrom = 0;    // bytes kept from earlier attempts that this one continued
    unsigned long elapsedMs = 0; // how long the attempt took
    WorkerTaskThread::FileDigests digests; // of the bytes written, as they passed; empty unless ok
    // The pool stopped before the download ended; only a request's completion gets such a report
    // (with nothing else set), never the lists.
    bool stopped = false;
};

// What became of one download into text: the arguments of URLToStringFinished.
struct URLToStringReport {
    std::string url;
    bool ok = false;
    std::string content;
    std::string finalUrl;
    std::string tag;
    bool stopped = false; // as in URLToFileReport
};

// Both arguments are the application clock in seconds.
using TickCallbackList = CallbackList<double, double>;
using URLToFileFinishedList = CallbackList<const URLToFileReport&>;
// reportPath, finalUrl, tag
using URLToFileFinishedBriefList =
    CallbackList<const std::string&, const std::string&, const std::string&>;
// url, ok, content, finalUrl, tag
using URLToStringFinishedList = CallbackList<const std::string&, bool, const std::string&,
                                             const std::string&, const std::string&>;

// How far a file download has come: at most one report per transfer every 100 ms, the first
// as its data begins, the last as it ends (before its URLToFileFinished report).
using URLToFileProgressList = CallbackList<const WorkerTaskThread::TransferProgress&>;

extern TickCallbackList* TickCallbacks;
extern URLToFileFinishedBriefList* URLToFileFinishedBrief;
extern URLToFileFinishedList* URLToFileFinished;
extern URLToStringFinishedList* URLToStringFinished;
extern URLToFileProgressList* URLToFileProgress;

// Creates the five lists, empty, in this order; DestroyGlobalCallbacks deletes them in reverse.
void CreateGlobalCallbacks();
void DestroyGlobalCallbacks();
