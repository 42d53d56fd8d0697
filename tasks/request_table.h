// The completions of the requests under way, by request id: each is run once, when its request's
// outcome is reported, or dropped when its requester cancels it. An id finds its entry at once,
// however many requests are under way. Main thread only.
#pragma once

#include "tasks/completion_once.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace WorkerTaskThread {

template <typename Report> class RequestTable {
public:
    using Completion = CompletionOnce<const Report&>;

    // id is new: ids are never used twice.
    void Add(uint64_t id, Completion done) { entries.emplace(id, std::move(done)); }

    // Runs the completion of id with report, unless it ran or was dropped already. The entry is
    // gone before it runs, so that it may add and drop requests, its own among them.
    void Complete(uint64_t id, const Report& report)
    {
        auto found = entries.find(id);
        if (found == entries.end())
            return;
        Completion done = std::move(found->second);
        entries.erase(found);
        done.Run(report);
    }

    // The requester no longer wants the outcome of id.
    void Drop(uint64_t id) { entries.erase(id); }

    bool Contains(uint64_t id) const { return entries.count(id) != 0; }
    size_t Size() const { return entries.size(); }

    // Every completion not run yet, in the order their requests were added, and the table empty.
    std::vector<Completion> TakeAll()
    {
        std::vector<Completion> all;
        all.reserve(entries.size());
        for (auto& entry : entries)
            all.push_back(std::move(entry.second));
        entries.clear();
        return all;
    }

private:
    std::map<uint64_t, Completion> entries; // ids rise with each request: in submission order
};

} // namespace WorkerTaskThread
