// One folder (solid block) of a 7z archive decoded as a stream: the LZMA or LZMA2 decoder (or the
// Copy coder) runs over the folder's pack stream into a dictionary of its own, followed by the
// branch or delta filter when the folder has one, so that memory stays at the dictionary and a few
// fixed buffers however large the block is. Folders of other coders (BCJ2, PPMd, ...) are not
// streamed: Start says so and the caller decodes them whole.
#pragma once

#include "7z.h"
#include "Lzma2Dec.h"
#include "LzmaDec.h"

#include <cstddef>
#include <cstdint>

class FolderDecoder {
public:
    // Every buffer comes from memory (the reader's decoding budget).
    explicit FolderDecoder(ISzAllocPtr memory);
    ~FolderDecoder();
    FolderDecoder(const FolderDecoder&) = delete;
    FolderDecoder& operator=(const FolderDecoder&) = delete;

    // Starts decoding folder of db from input (positioned anywhere). SZ_OK; SZ_ERROR_UNSUPPORTED
    // when the folder's coders are not ones this decoder streams, before anything is read;
    // SZ_ERROR_MEM when the dictionary does not fit the budget; or another result of the SDK.
    int Start(const CSzArEx& db, ILookInStreamPtr input, UInt32 folder);

    // The next decoded bytes of the folder, at most wanted (> 0) and at least one while the
    // folder has bytes left; data stays valid until the next call. SZ_OK or a result of the SDK.
    int Read(size_t wanted, const Byte*& data, size_t& size);

    // The folder's unpacked size, and how much of it Read gave so far.
    uint64_t Size() const { return unpackSize_; }
    uint64_t Position() const { return position_; }

    // Once every byte was read: SZ_OK when the pack stream ended where it should and the folder's
    // checksum, when it has one, matches; SZ_ERROR_DATA or SZ_ERROR_CRC otherwise. Gives the
    // decoder's memory back; asking again gives the same result.
    int Finish();

private:
    enum class Coder { Copy, Lzma, Lzma2 };
    enum class Filter { None, Delta, X86, Ppc, Ia64, Sparc, Arm, ArmThumb, Arm64, RiscV };

    int ReadCoders(const CSzArEx& db, UInt32 folder);
    int ReadFilter(const CSzCoderInfo& coder, const Byte* props);
    int AllocateDecoder(const Byte* props, unsigned propsSize);
    void Release();

    int NextCoderSpan(size_t limit, const Byte*& data, size_t& size);
    int NextCopySpan(size_t limit, const Byte*& data, size_t& size);
    int NextDictionarySpan(size_t limit, const Byte*& data, size_t& size);
    int DecodeStep(SizeT dicLimit, ELzmaFinishMode finish, SizeT& consumed);
    int NextFilteredSpan(size_t wanted, const Byte*& data, size_t& size);
    size_t RunFilter(Byte* data, size_t size);
    int DrainEndMark();

    ISzAllocPtr memory_;
    ILookInStreamPtr input_ = nullptr;
    Coder coder_ = Coder::Copy;
    Filter filter_ = Filter::None;
    CLzmaDec lzma_;
    CLzma2Dec lzma2_;
    CLzmaDec* dictionaryOwner_ = nullptr; // lzma_ or lzma2_.decoder once allocated
    ELzmaStatus status_ = LZMA_STATUS_NOT_SPECIFIED;
    bool finished_ = false;
    int finishResult_ = SZ_OK;

    uint64_t packLeft_ = 0;  // bytes of the pack stream not yet consumed
    uint64_t coderLeft_ = 0; // bytes the main coder has still to give
    uint64_t unpackSize_ = 0;
    uint64_t position_ = 0;
    bool hasCrc_ = false;
    UInt32 expectedCrc_ = 0;
    UInt32 crc_ = 0;

    // The filter works on its own buffer: converted bytes [handed_, converted_) are ready, the
    // tail [converted_, filled_) waits for the bytes after it.
    Byte* filterBuffer_ = nullptr;
    size_t filled_ = 0;
    size_t converted_ = 0;
    size_t handed_ = 0;
    UInt32 filterPc_ = 0;
    UInt32 x86State_ = 0;
    unsigned deltaDistance_ = 0;
    Byte deltaState_[256];
};
