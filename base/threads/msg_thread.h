// A thread with a private message queue (an I/O completion port used as a thread-safe FIFO) whose
// messages are handled by member functions listed in static, per-class message maps.
#pragma once

#include "base/win/unique_handle.h"

#include <windows.h>

#include <cstdint>

class MsgHandler;

// A handler runs on the message thread as object->handler(parameter, data).
using MsgHandlerFunction = void (MsgHandler::*)(uint32_t parameter, void* data);

struct MsgMapEntry {
    uint32_t message;
    MsgHandlerFunction handler; // null ends the table
};

struct MsgMap {
    const MsgMap* base; // the base class's map, consulted when this one has no entry
    const MsgMapEntry* entries;
};

// Turns a derived class's member function into a map entry's handler.
template <class T> constexpr MsgHandlerFunction MsgHandlerOf(void (T::*handler)(uint32_t, void*))
{
    return static_cast<MsgHandlerFunction>(handler);
}

class MsgHandler {
public:
    virtual ~MsgHandler() = default;
    virtual const MsgMap* GetMessageMap() const;

    static const MsgMap messageMap; // empty, no base
};

// The reply holder of one message: shared by the sender that waits for it and the thread that
// handles it; whichever of the two lets go last frees it.
struct MsgReply {
    BaseWin::UniqueKernelHandle event; // signalled when handled; none when nobody waits
    void* data;
    volatile LONG owners;
    volatile LONG handled; // 1 once a handler for the message was looked up and run
};

class MsgThread : public MsgHandler {
public:
    MsgThread() = default;
    MsgThread(const MsgThread&) = delete;
    MsgThread& operator=(const MsgThread&) = delete;
    ~MsgThread() override = default;

    virtual void OnThreadStart() {}
    virtual void OnThreadStop() {}

    // Starts the message thread and waits until its queue exists; true when it runs already.
    bool Start();
    // Asks the thread to end after the messages queued so far and waits up to timeoutMs; with
    // terminate, a thread that does not end in time is ended by force. True when it ended in time
    // (or was not running).
    bool Stop(bool terminate, DWORD timeoutMs);
    // timeoutMs 0 queues the message and returns at once. A non-zero timeout waits (INFINITE: no
    // limit) until the message has been handled; sent from the message thread itself, the handler
    // runs at once and its found/not-found result is returned. 0 when the message was not queued,
    // not handled in time, or dropped unhandled when the thread stopped.
    bool Post(uint32_t message, uint32_t parameter, void* data, DWORD timeoutMs);
    // Runs the handler of message on the calling thread and lets go of holder (made by Post).
    bool HandleMessage(uint32_t message, uint32_t parameter, MsgReply* holder);

    bool IsRunning() const { return thread.IsValid(); }
    DWORD ThreadId() const { return threadId; }

private:
    static DWORD WINAPI ThreadRoutine(void* self);
    void RunLoop();
    void DropQueuedMessages();

    DWORD threadId = 0;
    BaseWin::UniqueKernelHandle thread;
    BaseWin::UniqueKernelHandle event;
    BaseWin::UniqueKernelHandle port;
};
