/*
 * Serves reads and seeks over a caller's bytes through the SDK's callback table, with position_
 * carrying the place from one call to the next.
 */
#include "install/archive_memory_stream.h"

#include <cstring>

MemoryInStream::MemoryInStream(const void* data, size_t size)
    : vt_{&Read, &Seek}, data_(static_cast<const Byte*>(data)), size_(size)
{
}

MemoryInStream& MemoryInStream::From(ISeekInStreamPtr vt)
{
    // The callbacks receive only the address of vt_, so taking off its offset gives the object
    // around it.
    return *reinterpret_cast<MemoryInStream*>(
        reinterpret_cast<char*>(const_cast<ISeekInStream*>(vt)) - offsetof(MemoryInStream, vt_));
}

SRes MemoryInStream::Read(ISeekInStreamPtr vt, void* buffer, size_t* size)
{
    MemoryInStream& self = From(vt);
    size_t left =
        self.position_ < self.size_ ? self.size_ - static_cast<size_t>(self.position_) : 0;
    if (*size > left)
        *size = left;
    if (*size > 0)
        std::memcpy(buffer, self.data_ + self.position_, *size);
    self.position_ += *size;
    return SZ_OK;
}

// Like a file: a position before the start is an error, one past the end reads nothing.
SRes MemoryInStream::Seek(ISeekInStreamPtr vt, Int64* position, ESzSeek origin)
{
    MemoryInStream& self = From(vt);
    Int64 base = 0;
    if (origin == SZ_SEEK_CUR)
        base = static_cast<Int64>(self.position_);
    else if (origin == SZ_SEEK_END)
        base = static_cast<Int64>(self.size_);
    else if (origin != SZ_SEEK_SET)
        return SZ_ERROR_PARAM;
    // From base 10, a move of -10 lands on 0 and -11 is refused; the upper bound is tested before
    // adding, so the sum cannot overflow.
    if (*position < -base || *position > INT64_MAX - base)
        return SZ_ERROR_PARAM;
    *position += base;
    self.position_ = static_cast<uint64_t>(*position);
    return SZ_OK;
}
