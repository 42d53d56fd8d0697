// Where the body of a transfer goes: into memory (TextSink) or into the part of a file
// (FileSink). TransferState hands it the body as the limits let it through.
#pragma once

#include "tasks/declared_body_length.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace WorkerTaskThread {

class TransferSink {
public:
    virtual ~TransferSink() = default;

    // Told of every answer before its body: whether a body of the length it declared (kNone:
    // not told) may be taken at all.
    virtual bool TakesBodyOf(const DeclaredBodyLength& declared) = 0;
    // Stores one chunk of the body; false when it cannot (or may not, as it would pass a limit).
    virtual bool Receive(const char* bytes, size_t count) = 0;
    // Drops what the transfer stored, all but the first kept bytes of a part it continues.
    virtual void DiscardReceived(uint64_t kept) = 0;
    // Whether the body goes into the part of a file, which an answer may continue or replace.
    virtual bool HoldsPart() const { return false; }
    // The validator of the answer that starts the part anew; stored with it at once, so that a
    // part a killed process left has it too.
    virtual void StoreValidator(const std::string& /*validator*/) {}
};

} // namespace WorkerTaskThread
