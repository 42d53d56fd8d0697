#include "tasks/text_sink.h"

namespace WorkerTaskThread {

bool TextSink::TakesBodyOf(const DeclaredBodyLength& declared)
{
    return declared.kind != DeclaredBodyLength::kDeclared || declared.bytes <= limit;
}

bool TextSink::Receive(const char* bytes, size_t count)
{
    if (received.size() + count > limit)
        return false;
    received.append(bytes, count);
    return true;
}

} // namespace WorkerTaskThread
