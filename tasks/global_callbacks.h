// The process-wide callback lists: the frame tick, the progress and the reports of finished
// downloads. They exist from StartWorkerTasks to StopWorkerTasks and are used on the main thread
// only.
#pragma once

#include "base/threads/callback_list.h"
#include "tasks/file_digests.h"
#include "tasks/transfer_progress.h"

#include <string>

// Both arguments are the application clock in seconds.
using TickCallbackList = CallbackList<double, double>;
// url, reportPath, ok, finalUrl, tag, digests (of the bytes written; empty unless ok)
using URLToFileFinishedList =
    CallbackList<const std::string&, const std::string&, bool, const std::string&,
                 const std::string&, const WorkerTaskThread::FileDigests&>;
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
