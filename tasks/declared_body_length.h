// The body length an HTTP response declares in its headers, which tells a complete transfer from
// one the server or the network cut short.
#pragma once

#include <cstdint>
#include <string_view>

namespace WorkerTaskThread {

struct DeclaredBodyLength {
    enum Kind { kNone, kDeclared, kInvalid };
    Kind kind = kNone;
    uint64_t bytes = 0; // kDeclared only
};

// Reads Content-Length from raw response headers ("Name: value" lines, the status line first).
// kNone when there is none, or when a transfer or content encoding makes it count other bytes than
// the ones delivered; kInvalid for a value that is not a plain number or for conflicting values.
DeclaredBodyLength ReadDeclaredBodyLength(std::string_view headers);

} // namespace WorkerTaskThread
