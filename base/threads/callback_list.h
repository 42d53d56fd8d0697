// An ordered list of delegates called one after the other. Callbacks may add and remove entries
// while the list is being invoked: removed entries are only marked, and erased after the pass.
// Main thread only.
#pragma once

#include "base/threads/delegate.h"

#include <algorithm>
#include <cstddef>
#include <deque>

template <typename... Args> class CallbackList {
public:
    using DelegateType = Delegate<Args...>;

    void Add(const DelegateType& callback)
    {
        if (callback.IsEmpty())
            return;
        for (const Entry& entry : entries) {
            if (!entry.removed && entry.callback == callback)
                return;
        }
        entries.push_back({callback, false});
    }

    void Remove(const DelegateType& callback)
    {
        if (callback.IsEmpty())
            return;
        for (Entry& entry : entries) {
            if (entry.callback == callback) {
                entry.removed = true;
                dirty = true;
                return;
            }
        }
    }

    // Calls the entries present at the start, skipping any removed before it is reached.
    void Invoke(Args... args)
    {
        size_t count = entries.size();
        ++depth;
        for (size_t i = 0; i < count; ++i) {
            // Copied, because the call may append to the list.
            Entry entry = entries[i];
            if (!entry.removed)
                entry.callback.invoker(entry.callback.object, args...);
        }
        --depth;
        // Only the outermost pass erases, so that a nested pass never moves entries under it.
        if (dirty && depth == 0) {
            entries.erase(std::remove_if(entries.begin(), entries.end(),
                                         [](const Entry& entry) { return entry.removed; }),
                          entries.end());
            dirty = false;
        }
    }

    size_t Size() const { return entries.size(); }

private:
    struct Entry {
        DelegateType callback;
        bool removed;
    };

    std::deque<Entry> entries;
    bool dirty = false;
    int depth = 0;
};
