// Runs script fibers cooperatively on a message thread of its own. Once per frame the main
// thread asks it, synchronously, to resume every live script once; scripts that have ended are
// removed and their completion notices are handed back to the main thread, which calls their
// completion callbacks.
#pragma once

#include "base/threads/delegate.h"
#include "base/threads/msg_thread.h"

#include <windows.h>

#include <cstdint>
#include <list>

class FiberScript;

// The script body: called as body(record, id, name, value) on the script's fiber.
using FiberEntryDelegate = Delegate<FiberScript*, int, const char*, int>;
// Called on the main thread once the script has ended: (id, name, value, extra).
using FiberCompletionDelegate = Delegate<int, const char*, int, int>;

constexpr int kFiberNameSize = 64;

// One script, handed to the executer (which then owns it) with message kAddFiber.
class FiberScript {
public:
    virtual ~FiberScript() = default;
    // Runs on the script's own fiber after its body has returned; switches to mainFiber for good.
    virtual void OnFinished();
    // Whether the fiber is still to be resumed.
    virtual bool IsAlive() const { return !finished; }

    // Called by the body to give the executer's thread back until the next frame.
    void YieldFrame() { SwitchToFiber(mainFiber); }

    int id = 0;
    char name[kFiberNameSize] = {};
    FiberEntryDelegate entry;
    int value = 0;
    void* fiber = nullptr;
    void* mainFiber = nullptr;
    unsigned stackSize = 0; // 0: the system's default
    float time = 0;         // the executer's total time at the latest resume
    FiberCompletionDelegate completion;
    int extra = 0;

private:
    bool finished = false;
};

struct FiberCompletion {
    int id;
    char name[kFiberNameSize];
    int value;
    FiberCompletionDelegate completion;
    int extra;
};

class FiberScriptExecuter : public MsgThread {
public:
    enum : uint32_t { kAddFiber = 1, kStepFibers = 2, kRemoveFiber = 3, kRemoveAllFibers = 4 };
    // kRemoveFiber's parameter: data is a name with kRemoveByName, otherwise an id.
    static constexpr uint32_t kRemoveByName = 1;

    ~FiberScriptExecuter() override;
    const MsgMap* GetMessageMap() const override { return &messageMap; }

    // Main thread, once per frame: resumes every live script once, then calls the completion
    // callbacks of those that ended. True when the step was delivered to the executer's thread.
    bool FrameStep(float dt);

    void OnThreadStart() override;
    void OnThreadStop() override;

private:
    static void WINAPI FiberEntry(void* record);
    void AddFiber(uint32_t, void* data);
    void StepFibers(uint32_t, void*);
    void RemoveFiber(uint32_t parameter, void* data);
    void RemoveAllFibers(uint32_t, void*);
    void RemoveAt(std::list<FiberScript*>::iterator at);

    std::list<FiberScript*> fibers; // owned, in order of addition
    std::list<FiberCompletion> completions;
    void* mainFiber = nullptr;
    float totalTime = 0;

    static const MsgMapEntry entries[];
    static const MsgMap messageMap;
};
