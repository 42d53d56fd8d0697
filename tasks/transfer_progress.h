// One report of how far a file download has come, made on the worker thread and delivered to the
// main thread at a frame tick through URLToFileProgress (global_callbacks.h).
#pragma once

#include <cstdint>
#include <string>

namespace WorkerTaskThread {

// What a total is when the server declared no length.
constexpr int64_t kUnknownTotal = -1;

struct TransferProgress {
    std::string reportPath; // as the caller gave it to URLToFile
    std::string tag;
    uint64_t received = 0;         // bytes of the file so far, those it held before included
    int64_t total = kUnknownTotal; // the file's size once complete, when the answer declared it
};

} // namespace WorkerTaskThread
