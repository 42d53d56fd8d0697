#include "tasks/thread_mgr.h"

#include "tasks/global_callbacks.h"
#include "tasks/url_tasks.h"

#include <utility>

namespace WorkerTaskThread {

namespace {

ThreadMgr* manager = nullptr;

const Delegate<double, double> DeliverFinishedOf(ThreadMgr* target)
{
    return Delegate<double, double>::FromMethod<ThreadMgr, &ThreadMgr::DeliverFinished>(target);
}

// Every request that did not end hears that the pool stopped.
void CompleteAsStopped(RequestCompletions& completions)
{
    URLToFileReport file;
    file.stopped = true;
    for (URLToFileCompletion& done : completions.files.TakeAll())
        done.Run(file);
    URLToStringReport text;
    text.stopped = true;
    for (URLToStringCompletion& done : completions.texts.TakeAll())
        done.Run(text);
}

} // namespace

const MsgMapEntry ThreadMgr::entries[] = {
    {kAddTask, MsgHandlerOf(&ThreadMgr::OnAddTask)},
    {kStopAll, MsgHandlerOf(&ThreadMgr::OnStopAll)},
    {kTaskFinished, MsgHandlerOf(&ThreadMgr::OnTaskFinished)},
    {0, nullptr},
};
const MsgMap ThreadMgr::messageMap = {&MsgThread::messageMap, entries};

ThreadMgr::ThreadMgr(const TransferLimits& limits)
{
    for (Thread& worker : pool.workers)
        worker.context.Configure(this, limits);
}

ThreadMgr::~ThreadMgr()
{
    Stop(true, 1000);
    StopWorkers();
    for (TaskRecord* task : pool.pending)
        delete task;
    for (TaskRecord* task : pool.finished)
        delete task;
}

int ThreadMgr::StartedWorkerCount() const
{
    int count = 0;
    for (const Thread& worker : pool.workers)
        count += worker.IsRunning() ? 1 : 0;
    return count;
}

void ThreadMgr::OnAddTask(uint32_t, void* data)
{
    pool.pending.push_back(static_cast<TaskRecord*>(data));
    Dispatch();
}

void ThreadMgr::OnStopAll(uint32_t, void*)
{
    workersStoppedInTime = StopWorkers() && workersStoppedInTime;
    for (TaskRecord* task : pool.pending)
        delete task;
    pool.pending.clear();
}

void ThreadMgr::OnTaskFinished(uint32_t, void* data)
{
    if (data)
        AddFinished(static_cast<TaskRecord*>(data));
    Dispatch();
}

void ThreadMgr::AddFinished(TaskRecord* task)
{
    BaseWin::CriticalSectionLock lock(pool.lock);
    pool.finished.push_back(task);
}

void ThreadMgr::AddProgress(const TransferProgress& progress)
{
    BaseWin::CriticalSectionLock lock(pool.lock);
    pool.progress.push_back(progress);
}

TaskRecord* ThreadMgr::TakeFinished()
{
    BaseWin::CriticalSectionLock lock(pool.lock);
    TaskRecord* task = nullptr;
    if (!pool.finished.empty()) {
        task = pool.finished.front();
        pool.finished.pop_front();
    }
    return task;
}

// Hands at most one task over: to the first started idle worker, else to a newly started one.
// With all five started and busy, the task stays pending until a worker reports.
void ThreadMgr::Dispatch()
{
    if (pool.pending.empty())
        return;
    TaskRecord* task = pool.pending.front();
    bool handed = false;
    Thread* idle = nullptr;
    Thread* unstarted = nullptr;
    for (Thread& worker : pool.workers) {
        if (worker.IsRunning() && worker.context.busy == 0) {
            idle = &worker;
            break;
        }
        if (!worker.IsRunning() && !unstarted)
            unstarted = &worker;
    }
    if (idle) {
        handed = HandOver(*idle, task);
    } else {
        if (!unstarted)
            return;
        if (unstarted->Start()) {
            unstarted->context.busy = 1;
            handed = HandOver(*unstarted, task);
        }
    }
    pool.pending.pop_front();
    // A task no worker took is not lost: it is reported as a failure.
    if (!handed)
        AddFinished(task);
    SwitchToThread();
}

bool ThreadMgr::HandOver(Thread& worker, TaskRecord* task)
{
    return worker.Post(Thread::kRunTask, static_cast<uint32_t>(task->input->kind), task, 0);
}

bool ThreadMgr::StopWorkers()
{
    bool inTime = true;
    for (Thread& worker : pool.workers) {
        if (!worker.IsRunning())
            continue;
        worker.AbortTasks();
        inTime = worker.Stop(true, 1000) && inTime;
    }
    return inTime;
}

// A worker queues the last progress of a task before the task itself. Only the tasks finished
// when the progress is taken are reported in this tick, so that no progress comes after the report
// of its task's end.
void ThreadMgr::DeliverFinished(double, double)
{
    std::deque<TransferProgress> reports;
    size_t finishedCount = 0;
    {
        BaseWin::CriticalSectionLock lock(pool.lock);
        reports.swap(pool.progress);
        finishedCount = pool.finished.size();
    }
    // The lock is never held while a report runs, so that listeners may submit new tasks.
    for (const TransferProgress& report : reports)
        URLToFileProgress->Invoke(report);
    for (size_t i = 0; i < finishedCount; ++i) {
        TaskRecord* task = TakeFinished();
        if (!task)
            break;
        ReportFinishedTask(*task, completions);
        delete task;
    }
}

ThreadMgr* Manager()
{
    return manager;
}

bool SubmitTask(TaskData* input)
{
    TaskRecord* task = new TaskRecord(input);
    if (!manager) {
        delete task;
        return false;
    }
    if (!manager->Post(ThreadMgr::kAddTask, static_cast<uint32_t>(input->kind), task, INFINITE)) {
        manager->AddFinished(task);
    }
    return true;
}

void StartWorkerTasks(const TransferLimits& limits)
{
    CreateGlobalCallbacks();
    manager = new ThreadMgr(limits);
    TickCallbacks->Add(DeliverFinishedOf(manager));
    manager->Start();
}

bool StopWorkerTasks()
{
    if (!manager)
        return true;
    TickCallbacks->Remove(DeliverFinishedOf(manager));
    manager->Post(ThreadMgr::kStopAll, 0, nullptr, INFINITE);
    bool inTime = manager->Stop(true, 1000) && manager->WorkersStoppedInTime();
    RequestCompletions unfinished = std::move(manager->Completions());
    delete manager;
    manager = nullptr;
    DestroyGlobalCallbacks();
    CompleteAsStopped(unfinished);
    return inTime;
}

} // namespace WorkerTaskThread
