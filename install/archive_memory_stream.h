// An archive held in memory as the LZMA SDK's seekable input stream. setup.exe reads its archives
// from files and never uses it; the reader's tests, fuzzers and benchmarks do.
#pragma once

#include "7zTypes.h"

#include <cstddef>
#include <cstdint>

class MemoryInStream {
public:
    // data must outlive the stream.
    MemoryInStream(const void* data, size_t size);
    MemoryInStream(const MemoryInStream&) = delete;
    MemoryInStream& operator=(const MemoryInStream&) = delete;

    ISeekInStreamPtr Get() const { return &vt_; }

private:
    static SRes Read(ISeekInStreamPtr vt, void* buffer, size_t* size);
    static SRes Seek(ISeekInStreamPtr vt, Int64* position, ESzSeek origin);
    static MemoryInStream& From(ISeekInStreamPtr vt);

    ISeekInStream vt_;
    const Byte* data_;
    size_t size_;
    uint64_t position_ = 0; // may lie past the end, as in a file
};
