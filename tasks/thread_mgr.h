// The worker pool's manager: a message thread that queues submitted tasks, hands each to an idle
// worker (starting up to five on demand) and collects finished tasks for the main thread, which
// reports them at its next frame tick.
#pragma once

#include "base/threads/msg_thread.h"
#include "base/win/critical_section.h"
#include "tasks/task_data.h"
#include "tasks/transfer_limits.h"
#include "tasks/transfer_progress.h"
#include "tasks/url_request.h"
#include "tasks/worker_thread.h"

#include <windows.h>

#include <cstdint>
#include <deque>

namespace WorkerTaskThread {

class ThreadMgr : public MsgThread {
public:
    static constexpr int kWorkerCount = 5;
    enum : uint32_t { kAddTask = 1, kStopAll = 2, kTaskFinished = 3 };

    explicit ThreadMgr(const TransferLimits& limits);
    ~ThreadMgr() override;
    const MsgMap* GetMessageMap() const override { return &messageMap; }

    // Main thread, once per frame tick: reports the progress queued so far, then every finished
    // task, which it deletes.
    void DeliverFinished(double, double);
    // Any thread: queues a task for reporting at the next tick. A task without output is
    // reported as a failure.
    void AddFinished(TaskRecord* task);
    // Any thread: queues a progress report for the next tick, where it comes before the report
    // of any task queued after it.
    void AddProgress(const TransferProgress& progress);

    // Main thread: the completions of the requests under way (url_request.h).
    RequestCompletions& Completions() { return completions; }

    // setup.exe never asks; the tests see with it that tasks one after another share a worker.
    int StartedWorkerCount() const;
    // False once a stop had to end a worker by force because its task did not end in time.
    bool WorkersStoppedInTime() const { return workersStoppedInTime; }

private:
    void OnAddTask(uint32_t kind, void* data);
    void OnStopAll(uint32_t, void*);
    void OnTaskFinished(uint32_t, void* data);
    void Dispatch();
    bool HandOver(Thread& worker, TaskRecord* task);
    bool StopWorkers();
    TaskRecord* TakeFinished();

    struct Pool {
        Thread workers[kWorkerCount];
        std::deque<TaskRecord*> pending; // manager thread only
        BaseWin::CriticalSection lock;   // guards finished and progress
        std::deque<TaskRecord*> finished;
        std::deque<TransferProgress> progress;
    } pool;
    bool workersStoppedInTime = true; // manager thread only, until the manager is deleted
    RequestCompletions completions;   // main thread only

    static const MsgMapEntry entries[];
    static const MsgMap messageMap;
};

// The process's manager between StartWorkerTasks and StopWorkerTasks; none otherwise.
ThreadMgr* Manager();

// Main thread: hands a task to the pool and returns once the manager has accepted it. A task the
// manager cannot accept is reported as a failure at the next tick. False, with the record deleted,
// only when there is no manager.
bool SubmitTask(TaskData* input);

// Program start-up: the callback lists, the manager with its thread (workers start on demand),
// whose transfers keep limits.
void StartWorkerTasks(const TransferLimits& limits = TransferLimits());
// Program exit: aborts running transfers, drops unreported tasks, stops every thread, then runs the
// completions of the requests that did not end with a stopped report (a request they make then is
// refused). False when a thread did not end in time and was ended by force.
bool StopWorkerTasks();

} // namespace WorkerTaskThread
