#include "base/threads/msg_thread.h"

namespace {

// The completion key of one queue entry; a key of none asks the thread to stop.
struct QueuedMessage {
    uint32_t message;
    uint32_t parameter;
    MsgReply* holder;
};

const MsgMapEntry kNoEntries[] = {{0, nullptr}};

MsgHandlerFunction FindHandler(const MsgMap* map, uint32_t message)
{
    for (; map; map = map->base) {
        for (const MsgMapEntry* entry = map->entries; entry->handler; ++entry) {
            if (entry->message == message)
                return entry->handler;
        }
    }
    return nullptr;
}

void ReleaseReply(MsgReply* holder)
{
    if (InterlockedDecrement(&holder->owners) != 0)
        return;
    delete holder;
}

// The thread side's last act on a holder: wake a waiting sender, then let go.
void FinishReply(MsgReply* holder)
{
    if (holder->event)
        SetEvent(holder->event.Get());
    ReleaseReply(holder);
}

} // namespace

const MsgMap MsgHandler::messageMap = {nullptr, kNoEntries};

const MsgMap* MsgHandler::GetMessageMap() const
{
    return &messageMap;
}

bool MsgThread::Start()
{
    if (thread)
        return true;
    if (!event) {
        event.Reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
        if (!event)
            return false;
    }
    thread.Reset(CreateThread(nullptr, 0, ThreadRoutine, this, 0, &threadId));
    if (!thread) {
        threadId = 0;
        return false;
    }
    return WaitForSingleObject(event.Get(), INFINITE) == WAIT_OBJECT_0;
}

DWORD WINAPI MsgThread::ThreadRoutine(void* self)
{
    static_cast<MsgThread*>(self)->RunLoop();
    return 0;
}

void MsgThread::RunLoop()
{
    OnThreadStart();
    port.Reset(CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
    SetEvent(event.Get());
    if (!port)
        return;
    for (;;) {
        DWORD bytes = 0;
        ULONG_PTR key = 0;
        OVERLAPPED* overlapped = nullptr;
        if (!GetQueuedCompletionStatus(port.Get(), &bytes, &key, &overlapped, INFINITE) || !key)
            break;
        QueuedMessage* queued = reinterpret_cast<QueuedMessage*>(key);
        HandleMessage(queued->message, queued->parameter, queued->holder);
        delete queued;
    }
    OnThreadStop();
    DropQueuedMessages();
    port.Reset();
    SetEvent(event.Get());
}

// Messages queued after the stop entry are never handled; their senders are released with a
// failure instead of waiting for ever, and the queue's records are freed with the port.
void MsgThread::DropQueuedMessages()
{
    DWORD bytes = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    while (GetQueuedCompletionStatus(port.Get(), &bytes, &key, &overlapped, 0)) {
        QueuedMessage* queued = reinterpret_cast<QueuedMessage*>(key);
        if (!queued)
            continue;
        FinishReply(queued->holder);
        delete queued;
    }
}

bool MsgThread::Stop(bool terminate, DWORD timeoutMs)
{
    if (!thread)
        return true;
    if (GetCurrentThreadId() == threadId)
        return false; // it cannot wait for its own end
    // A thread that could not make its queue has ended by itself; wait for that instead.
    bool posted = port && PostQueuedCompletionStatus(port.Get(), 0, 0, nullptr);
    HANDLE ended = posted ? event.Get() : thread.Get();
    if (WaitForSingleObject(ended, timeoutMs) != WAIT_OBJECT_0) {
        if (!terminate)
            return false;
        TerminateThread(thread.Get(), 0);
        thread.Reset();
        threadId = 0;
        port.Reset();
        return false;
    }
    // The routine has only its return left; waiting for it lets the handle go cleanly.
    WaitForSingleObject(thread.Get(), timeoutMs);
    thread.Reset();
    threadId = 0;
    event.Reset();
    return true;
}

bool MsgThread::Post(uint32_t message, uint32_t parameter, void* data, DWORD timeoutMs)
{
    if (!thread)
        return false;
    bool fromOwnThread = GetCurrentThreadId() == threadId;
    bool waitForReply = timeoutMs != 0 && !fromOwnThread;
    bool direct = timeoutMs != 0 && fromOwnThread;

    MsgReply* holder = new MsgReply{{}, data, 1, 0};
    if (waitForReply) {
        holder->event.Reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
        if (!holder->event) {
            delete holder;
            return false;
        }
        holder->owners = 2;
    }
    if (direct)
        return HandleMessage(message, parameter, holder);

    QueuedMessage* queued = new QueuedMessage{message, parameter, holder};
    if (!port ||
        !PostQueuedCompletionStatus(port.Get(), 0, reinterpret_cast<ULONG_PTR>(queued), nullptr)) {
        delete queued;
        delete holder;
        return false;
    }
    if (!waitForReply)
        return true;

    bool answered = WaitForSingleObject(holder->event.Get(), timeoutMs) == WAIT_OBJECT_0;
    bool handled = answered && holder->handled;
    ReleaseReply(holder);
    return handled;
}

bool MsgThread::HandleMessage(uint32_t message, uint32_t parameter, MsgReply* holder)
{
    MsgHandlerFunction handler = FindHandler(GetMessageMap(), message);
    if (handler) {
        try {
            (this->*handler)(parameter, holder->data);
        } catch (...) {
            // A failing handler must not end the thread's loop; the next message goes on.
        }
    }
    InterlockedExchange(&holder->handled, 1);
    FinishReply(holder);
    return handler != nullptr;
}
