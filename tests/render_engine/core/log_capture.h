// Collects the messages a resource manager logs.
#pragma once

#include <string>
#include <vector>

#include "render_engine/core/resource_manager.h"

namespace TestSupport {

struct LogEntry {
    std::string function;
    int level;
    std::string text;
};

struct LogCapture {
    std::vector<LogEntry> entries;

    // Has the shape SetLogCallback expects; self is the address that Attach registered, and the
    // message is copied into strings, so it outlives the call.
    static int Record(void* self, const char* function, int level, const char* text)
    {
        static_cast<LogCapture*>(self)->entries.push_back({function, level, text});
        return 0;
    }
    // The manager is given this object's address, so keep the capture in place while messages may
    // come.
    void Attach(RenderEngine::ResourceManager& manager) { manager.SetLogCallback(this, Record); }
    size_t Count(const std::string& text) const
    {
        size_t count = 0;
        for (const LogEntry& entry : entries)
            count += entry.text == text;
        return count;
    }
};

} // namespace TestSupport
