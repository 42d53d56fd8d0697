// A download's response headers, as the server sends them: any bytes through every reading the
// download tasks make of them (the body length, where a partial answer starts, the validator, the
// wait a busy server asks for, which always fits the report's signed count).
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
    uint64_t seconds = 0;
    if (WorkerTaskThread::RetryAfterSeconds(headers, seconds) && seconds > INT64_MAX)
        __builtin_trap();
    return 0;
}
