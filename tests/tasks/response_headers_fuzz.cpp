// A download's response headers, as the server sends them: any bytes through every reading the
// download tasks make of them (the body length, where a partial answer starts, the validator).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tasks/declared_body_length.h"
#include "tasks/response_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view headers(reinterpret_cast<const char*>(data), size);
    WorkerTaskThread::ReadDeclaredBodyLength(headers);
    uint64_t first = 0;
    WorkerTaskThread::ContentRangeStart(headers, first);
    WorkerTaskThread::RangeValidator(headers);
    return 0;
}
