#include "base/threads/fiber_script_executer.h"

#include <cstring>
#include <vector>

void FiberScript::OnFinished()
{
    finished = true;
    for (;;)
        SwitchToFiber(mainFiber); // never resumed again: the executer reaps it
}

const MsgMapEntry FiberScriptExecuter::entries[] = {
    {kAddFiber, MsgHandlerOf(&FiberScriptExecuter::AddFiber)},
    {kStepFibers, MsgHandlerOf(&FiberScriptExecuter::StepFibers)},
    {kRemoveFiber, MsgHandlerOf(&FiberScriptExecuter::RemoveFiber)},
    {kRemoveAllFibers, MsgHandlerOf(&FiberScriptExecuter::RemoveAllFibers)},
    {0, nullptr},
};
const MsgMap FiberScriptExecuter::messageMap = {&MsgThread::messageMap, entries};

FiberScriptExecuter::~FiberScriptExecuter()
{
    Stop(true, 1000);
    // Left only when the thread had to be ended by force; their fibers went with it.
    for (FiberScript* record : fibers)
        delete record;
}

bool FiberScriptExecuter::FrameStep(float dt)
{
    totalTime += dt;
    // While the step runs this thread waits, so the completions list has one user at a time.
    bool delivered = Post(kStepFibers, 0, nullptr, INFINITE);
    while (!completions.empty()) {
        FiberCompletion notice = completions.front();
        completions.pop_front();
        if (!notice.completion.IsEmpty()) {
            notice.completion.invoker(notice.completion.object, notice.id, notice.name,
                                      notice.value, notice.extra);
        }
    }
    return delivered;
}

void FiberScriptExecuter::OnThreadStart()
{
    mainFiber = ConvertThreadToFiber(nullptr);
}

void FiberScriptExecuter::OnThreadStop()
{
    ConvertFiberToThread();
    mainFiber = nullptr;
    for (FiberScript* record : fibers) {
        DeleteFiber(record->fiber);
        delete record;
    }
    fibers.clear();
}

void WINAPI FiberScriptExecuter::FiberEntry(void* parameter)
{
    FiberScript* record = static_cast<FiberScript*>(parameter);
    if (!record->entry.IsEmpty()) {
        try {
            record->entry.invoker(record->entry.object, record, record->id, record->name,
                                  record->value);
        } catch (...) {
            // A failing script ends like one that returned.
        }
    }
    record->OnFinished();
}

void FiberScriptExecuter::AddFiber(uint32_t, void* data)
{
    FiberScript* record = static_cast<FiberScript*>(data);
    if (!record)
        return;
    record->fiber = CreateFiber(record->stackSize, FiberEntry, record);
    if (!record->fiber) {
        delete record;
        return;
    }
    record->mainFiber = mainFiber;
    fibers.push_back(record);
}

void FiberScriptExecuter::StepFibers(uint32_t, void*)
{
    for (FiberScript* record : fibers) {
        if (!record->IsAlive())
            continue;
        record->time = totalTime;
        SwitchToFiber(record->fiber);
    }
    for (auto at = fibers.begin(); at != fibers.end();) {
        FiberScript* record = *at;
        if (record->IsAlive()) {
            ++at;
            continue;
        }
        if (!record->completion.IsEmpty()) {
            FiberCompletion notice{
                record->id, {}, record->value, record->completion, record->extra};
            std::memcpy(notice.name, record->name, kFiberNameSize);
            completions.push_back(notice);
        }
        auto next = std::next(at);
        RemoveAt(at);
        at = next;
    }
}

void FiberScriptExecuter::RemoveAt(std::list<FiberScript*>::iterator at)
{
    DeleteFiber((*at)->fiber);
    delete *at;
    fibers.erase(at);
}

void FiberScriptExecuter::RemoveFiber(uint32_t parameter, void* data)
{
    if (parameter == kRemoveByName && !data)
        return;
    for (auto at = fibers.begin(); at != fibers.end(); ++at) {
        bool match =
            parameter == kRemoveByName
                ? _strnicmp((*at)->name, static_cast<const char*>(data), kFiberNameSize) == 0
                : (*at)->id == static_cast<int>(reinterpret_cast<intptr_t>(data));
        if (match) {
            RemoveAt(at);
            return;
        }
    }
}

void FiberScriptExecuter::RemoveAllFibers(uint32_t, void*)
{
    std::vector<int> ids;
    for (FiberScript* record : fibers)
        ids.push_back(record->id);
    for (int id : ids)
        RemoveFiber(0, reinterpret_cast<void*>(static_cast<intptr_t>(id)));
}
