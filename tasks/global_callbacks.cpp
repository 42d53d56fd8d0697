#include "tasks/global_callbacks.h"

TickCallbackList* TickCallbacks = nullptr;
URLToFileFinishedBriefList* URLToFileFinishedBrief = nullptr;
URLToFileFinishedList* URLToFileFinished = nullptr;
URLToStringFinishedList* URLToStringFinished = nullptr;

void CreateGlobalCallbacks()
{
    TickCallbacks = new TickCallbackList;
    URLToFileFinishedBrief = new URLToFileFinishedBriefList;
    URLToFileFinished = new URLToFileFinishedList;
    URLToStringFinished = new URLToStringFinishedList;
}

void DestroyGlobalCallbacks()
{
    delete URLToStringFinished;
    URLToStringFinished = nullptr;
    delete URLToFileFinished;
    URLToFileFinished = nullptr;
    delete URLToFileFinishedBrief;
    URLToFileFinishedBrief = nullptr;
    delete TickCallbacks;
    TickCallbacks = nullptr;
}
