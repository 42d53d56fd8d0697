// The process-wide callback lists: the frame tick and the reports of finished downloads. They
// exist from StartWorkerTasks to StopWorkerTasks and are used on the main thread only.
#pragma once

#include "base/threads/callback_list.h"

#include <string>

// Both arguments are the application clock in seconds.
using TickCallbackList = CallbackList<double, double>;
// url, reportPath, ok, finalUrl, tag
using URLToFileFinishedList = CallbackList<const std::string&, const std::string&, bool,
                                           const std::string&, const std::string&>;
// reportPath, finalUrl, tag
using URLToFileFinishedBriefList =
    CallbackList<const std::string&, const std::string&, const std::string&>;
// url, ok, content, finalUrl, tag
using URLToStringFinishedList = CallbackList<const std::string&, bool, const std::string&,
                                             const std::string&, const std::string&>;

extern TickCallbackList* TickCallbacks;
extern URLToFileFinishedBriefList* URLToFileFinishedBrief;
extern URLToFileFinishedList* URLToFileFinished;
extern URLToStringFinishedList* URLToStringFinished;

// Creates the four lists, empty, in this order; DestroyGlobalCallbacks deletes them in reverse.
void CreateGlobalCallbacks();
void DestroyGlobalCallbacks();
