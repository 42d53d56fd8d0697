#include "tasks/url_request.h"

#include "tasks/thread_mgr.h"

#include <utility>

namespace WorkerTaskThread {

URLRequest::URLRequest(URLRequest&& other) noexcept : id(std::exchange(other.id, 0)) {}

URLRequest& URLRequest::operator=(URLRequest&& other) noexcept
{
    if (this != &other) {
        Cancel();
        id = std::exchange(other.id, 0);
    }
    return *this;
}

// A handle that outlived its pool has nothing left to drop: the stop ran every completion.
void URLRequest::Cancel()
{
    ThreadMgr* pool = Manager();
    if (id != 0 && pool) {
        pool->Completions().files.Drop(id);
        pool->Completions().texts.Drop(id);
    }
    id = 0;
}

bool URLRequest::Pending() const
{
    ThreadMgr* pool = Manager();
    return id != 0 && pool &&
           (pool->Completions().files.Contains(id) || pool->Completions().texts.Contains(id));
}

uint64_t URLRequest::NewId()
{
    static uint64_t lastId = 0;
    return ++lastId;
}

} // namespace WorkerTaskThread
