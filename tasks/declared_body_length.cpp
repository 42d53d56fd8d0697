#include "tasks/declared_body_length.h"

#include "tasks/response_headers.h"

namespace WorkerTaskThread {

DeclaredBodyLength ReadDeclaredBodyLength(std::string_view headers)
{
    DeclaredBodyLength result;
    bool encoded = false;
    ForEachHeader(headers, [&](std::string_view name, std::string_view value) {
        if (SameHeaderName(name, "Transfer-Encoding") ||
            (SameHeaderName(name, "Content-Encoding") && !SameHeaderName(value, "identity"))) {
            encoded = true;
            return;
        }
        if (!SameHeaderName(name, "Content-Length") || result.kind == DeclaredBodyLength::kInvalid)
            return;
        uint64_t length = 0;
        if (!ParseByteCount(value, length) ||
            (result.kind == DeclaredBodyLength::kDeclared && result.bytes != length)) {
            result = {DeclaredBodyLength::kInvalid, 0};
            return;
        }
        result = {DeclaredBodyLength::kDeclared, length};
    });
    // The services decode such bodies, so the declared length does not count what they deliver.
    if (encoded)
        return {};
    return result;
}

} // namespace WorkerTaskThread
