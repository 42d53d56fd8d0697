// Task records: what a submitter hands to the worker pool and what a worker hands back.
#pragma once

#include <atomic>

namespace WorkerTaskThread {

enum TaskKind : int { kTaskURLToFile = 1, kTaskURLToString = 2 };

class TaskData {
public:
    explicit TaskData(int taskKind) : kind(taskKind) { ++liveCount; }
    TaskData(const TaskData&) = delete;
    TaskData& operator=(const TaskData&) = delete;
    virtual ~TaskData() { --liveCount; }

    // How many task records exist; lets tests see that every record is deleted again.
    static int LiveCount() { return liveCount; }

    const int kind;

private:
    static inline std::atomic<int> liveCount{0};
};

template <int N> class TaskDataBase : public TaskData {
public:
    TaskDataBase() : TaskData(N) {}
};

// Travels between the threads; owns both records.
struct TaskRecord {
    explicit TaskRecord(TaskData* taskInput) : input(taskInput) {}
    TaskRecord(const TaskRecord&) = delete;
    TaskRecord& operator=(const TaskRecord&) = delete;
    ~TaskRecord()
    {
        delete output;
        delete input;
    }

    TaskData* input;
    TaskData* output = nullptr; // none until a worker has run the task
};

} // namespace WorkerTaskThread
