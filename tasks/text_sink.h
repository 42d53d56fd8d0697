// The body of a text transfer, gathered in memory up to the limit of a text reply.
#pragma once

#include "tasks/transfer_sink.h"

#include <cstdint>
#include <string>
#include <utility>

namespace WorkerTaskThread {

class TextSink : public TransferSink {
public:
    explicit TextSink(uint64_t maxBytes) : limit(maxBytes) {}

    bool TakesBodyOf(const DeclaredBodyLength& declared) override;
    bool Receive(const char* bytes, size_t count) override;
    void DiscardReceived(uint64_t) override { received.clear(); }

    // The bytes received, handed over once.
    std::string TakeText() { return std::move(received); }

private:
    uint64_t limit;
    std::string received;
};

} // namespace WorkerTaskThread
