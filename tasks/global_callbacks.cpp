#include "tasks/global_callbacks.h"

TickCallbackList* TickCallbacks = nullptr;
URLToFileFinishedBriefList* URLToFileFinishedBrief = nullptr;
URLToFileFinishedList* URLToFileFinished = nullptr;
URLToStringFinishedList* URLToStringFinished = nullptr;
URLToFileProgressList* URLToFileProgress = nullptr;

void CreateGlobalCallbacks()
{
    TickCallbacks = new TickCallbackList;
    URLToFileFinishedBrief = new URLToFileFinishedBriefList;
    URLToFileFinished = new URLToFileFinishedList;
    URLToStringFinished = new URLToStringFinishedList;
    URLToFileProgress = new URLToFileProgressList;
}

void DestroyGlobalCallbacks()
{
    delete URLToFileProgress;
    URLToFileProgress = nullptr;
    delete URLToStringFinished;
    URLToStringFinished = nullptr;
    delete URLToFileFinished;
    URLToFileFinished = nullptr;
    delete URLToFileFinishedBrief;
    URLToFileFinishedBrief = nullptr;
    delete TickCallbacks;
    TickCallbacks = nullptr;
}
