/*
 * Decodes one 7z folder (a solid block) span by span. Start reads the coder layout, allocates the
 * decoder and seeks to the packed bytes; Read is then called until unpackSize_ bytes have come
 * out, and Finish checks how the stream ended and its CRC. Bytes go from the look-ahead stream
 * through the main coder and, when there is a filter, through filterBuffer_. Spans point into
 * these internal buffers, so a span must be used before the next call. packLeft_, coderLeft_ and
 * position_ count packed, decoded and delivered bytes apart, because a filter holds some back.
 */
#include "install/archive_folder_decoder.h"

#include "7zCrc.h"
#include "Bra.h"
#include "Delta.h"

#include <algorithm>
#include <cstring>

namespace {

// Method ids of the 7z format.
const UInt32 kCopy = 0;
const UInt32 kLzma2 = 0x21;
const UInt32 kLzma = 0x30101;
const UInt32 kDelta = 3;
const UInt32 kX86 = 0x3030103;
const UInt32 kPpc = 0x3030205;
const UInt32 kIa64 = 0x3030401;
const UInt32 kArm = 0x3030501;
const UInt32 kArmThumb = 0x3030701;
const UInt32 kSparc = 0x3030805;
const UInt32 kArm64 = 0xa;
const UInt32 kRiscV = 0xb;

// The most one Read gives, and the size of the filter's buffer.
const size_t kSpanBytes = size_t(1) << 20;
// The most taken from the look-ahead stream at once (its buffer is as large).
const size_t kLookBytes = size_t(1) << 18;
// The LZMA decoder's smallest dictionary.
const uint64_t kMinDictionaryBytes = 1 << 12;
// LZMA2's largest dictionary property.
const Byte kLzma2MaxDictionaryProp = 40;

UInt32 Lzma2DictionaryBytes(Byte prop)
{
    // Even properties give 2 and odd ones 3 times a power of two: 0 gives 2 << 11 = 4 KiB, 1 gives
    // 3 << 11 = 6 KiB, 39 gives 3 << 30 = 3 GiB. Property 40 would give 4 GiB, one more than 32
    // bits hold, hence its own case.
    return prop == kLzma2MaxDictionaryProp ? 0xFFFFFFFF
                                           : (UInt32(2) | (prop & 1)) << (prop / 2 + 11);
}

UInt32 LittleEndian32(const Byte* bytes)
{
    return UInt32(bytes[0]) | UInt32(bytes[1]) << 8 | UInt32(bytes[2]) << 16 |
           UInt32(bytes[3]) << 24;
}

} // namespace

FolderDecoder::FolderDecoder(ISzAllocPtr memory) : memory_(memory)
{
    LzmaDec_CONSTRUCT(&lzma_);
    Lzma2Dec_CONSTRUCT(&lzma2_);
}

FolderDecoder::~FolderDecoder()
{
    Release();
}

void FolderDecoder::Release()
{
    // The owner is lzma_ or the decoder inside lzma2_, so one path frees either. Clearing the
    // pointers lets Start, Finish and the destructor call this in any sequence.
    if (dictionaryOwner_) {
        LzmaDec_FreeProbs(dictionaryOwner_, memory_);
        ISzAlloc_Free(memory_, dictionaryOwner_->dic);
        dictionaryOwner_->dic = nullptr;
        dictionaryOwner_ = nullptr;
    }
    ISzAlloc_Free(memory_, filterBuffer_);
    filterBuffer_ = nullptr;
}

int FolderDecoder::Start(const CSzArEx& db, ILookInStreamPtr input, UInt32 folder)
{
    // Frees what an earlier folder, or a Start that failed halfway, still holds.
    Release();
    input_ = input;
    finished_ = false;
    position_ = 0;
    filled_ = converted_ = handed_ = 0;
    x86State_ = Z7_BRANCH_CONV_ST_X86_STATE_INIT_VAL;
    Delta_Init(deltaState_);
    status_ = LZMA_STATUS_NOT_SPECIFIED;

    const CSzAr& ar = db.db;
    int result = ReadCoders(db, folder);
    if (result != SZ_OK)
        return result;
    const UInt32 pack = ar.FoStartPackStreamIndex[folder];
    // PackPositions holds running offsets, so the difference of two neighbours is the packed size
    // of this stream.
    packLeft_ = ar.PackPositions[pack + 1] - ar.PackPositions[pack];
    // Stored bytes come out one for one, and filters keep sizes, so differing sizes can be refused
    // before anything is read.
    if (coder_ == Coder::Copy && packLeft_ != unpackSize_)
        return SZ_ERROR_DATA;
    hasCrc_ = SzBitWithVals_Check(&ar.FolderCRCs, folder);
    expectedCrc_ = hasCrc_ ? ar.FolderCRCs.Vals[folder] : 0;
    crc_ = CRC_INIT_VAL;
    return LookInStream_SeekTo(input, db.dataPos + ar.PackPositions[pack]);
}

// The layouts the SDK's own decoder takes with one pack stream: a main coder alone, or a main
// coder whose output goes through one filter.
int FolderDecoder::ReadCoders(const CSzArEx& db, UInt32 folder)
{
    const CSzAr& ar = db.db;
    const Byte* props = ar.CodersData + ar.FoCodersOffsets[folder];
    CSzData data{props, ar.FoCodersOffsets[folder + 1] - ar.FoCodersOffsets[folder]};
    CSzFolder layout;
    // The description must be used up exactly and must agree with the output stream the database
    // recorded for this folder, since the unpacked size is looked up by that record.
    if (SzGetNextFolderItem(&layout, &data) != SZ_OK || data.Size != 0 ||
        layout.UnpackStream != ar.FoToMainUnpackSizeIndex[folder] || layout.NumPackStreams != 1 ||
        layout.PackStreams[0] != 0 || layout.Coders[0].NumStreams != 1)
        return SZ_ERROR_UNSUPPORTED;
    filter_ = Filter::None;
    if (layout.NumCoders == 2) {
        // The one bond must feed coder 1, the filter, from the output of coder 0, the main coder;
        // any other wiring is refused.
        const CSzBond& bond = layout.Bonds[0];
        if (layout.NumBonds != 1 || bond.InIndex != 1 || bond.OutIndex != 0 ||
            layout.Coders[1].NumStreams != 1)
            return SZ_ERROR_UNSUPPORTED;
        int result = ReadFilter(layout.Coders[1], props);
        if (result != SZ_OK)
            return result;
    } else if (layout.NumCoders != 1 || layout.NumBonds != 0) {
        return SZ_ERROR_UNSUPPORTED;
    }

    const CSzCoderInfo& main = layout.Coders[0];
    if (main.MethodID == kCopy)
        coder_ = Coder::Copy;
    else if (main.MethodID == kLzma)
        coder_ = Coder::Lzma;
    else if (main.MethodID == kLzma2)
        coder_ = Coder::Lzma2;
    else
        return SZ_ERROR_UNSUPPORTED;
    // As in the SDK, the main coder gives as many bytes as the folder holds: filters keep sizes.
    unpackSize_ = SzAr_GetFolderUnpackSize(&ar, folder);
    // Counts down what the main coder still owes; with a filter it reaches 0 before position_
    // reaches unpackSize_.
    coderLeft_ = unpackSize_;

    if (filter_ != Filter::None) {
        filterBuffer_ = static_cast<Byte*>(ISzAlloc_Alloc(memory_, kSpanBytes));
        if (!filterBuffer_)
            return SZ_ERROR_MEM;
    }
    return coder_ == Coder::Copy ? SZ_OK
                                 : AllocateDecoder(props + main.PropsOffset, main.PropsSize);
}

int FolderDecoder::ReadFilter(const CSzCoderInfo& coder, const Byte* props)
{
    const Byte* own = props + coder.PropsOffset;
    filterPc_ = 0;
    switch (coder.MethodID) {
    case kDelta:
        if (coder.PropsSize != 1)
            return SZ_ERROR_UNSUPPORTED;
        // The property stores the distance less one: 0 means 1 byte back, 255 means 256.
        deltaDistance_ = unsigned(own[0]) + 1;
        filter_ = Filter::Delta;
        return SZ_OK;
    case kArm64:
    case kRiscV: {
        // These two may start at another address; it keeps their instruction alignment.
        const UInt32 alignment = coder.MethodID == kArm64 ? 3 : 1;
        if (coder.PropsSize == 4)
            filterPc_ = LittleEndian32(own);
        else if (coder.PropsSize != 0)
            return SZ_ERROR_UNSUPPORTED;
        if (filterPc_ & alignment)
            return SZ_ERROR_UNSUPPORTED;
        filter_ = coder.MethodID == kArm64 ? Filter::Arm64 : Filter::RiscV;
        return SZ_OK;
    }
    case kX86:
    case kPpc:
    case kIa64:
    case kSparc:
    case kArm:
    case kArmThumb:
        if (coder.PropsSize != 0)
            return SZ_ERROR_UNSUPPORTED;
        filter_ = coder.MethodID == kX86     ? Filter::X86
                  : coder.MethodID == kPpc   ? Filter::Ppc
                  : coder.MethodID == kIa64  ? Filter::Ia64
                  : coder.MethodID == kSparc ? Filter::Sparc
                  : coder.MethodID == kArm   ? Filter::Arm
                                             : Filter::ArmThumb;
        return SZ_OK;
    default: return SZ_ERROR_UNSUPPORTED;
    }
}

// The dictionary need not be larger than the folder: a small block of an archive made with a
// large dictionary then costs only its own size.
int FolderDecoder::AllocateDecoder(const Byte* props, unsigned propsSize)
{
    UInt32 declared = 0;
    int result = SZ_OK;
    if (coder_ == Coder::Lzma) {
        CLzmaProps decoded;
        result = LzmaProps_Decode(&decoded, props, propsSize);
        if (result != SZ_OK)
            return result;
        declared = decoded.dicSize;
        // Set before the allocations, so that Release also frees the probabilities when the
        // dictionary cannot be had.
        dictionaryOwner_ = &lzma_;
        result = LzmaDec_AllocateProbs(&lzma_, props, propsSize, memory_);
    } else {
        if (propsSize != 1)
            return SZ_ERROR_DATA;
        if (props[0] > kLzma2MaxDictionaryProp)
            return SZ_ERROR_UNSUPPORTED;
        declared = Lzma2DictionaryBytes(props[0]);
        dictionaryOwner_ = &lzma2_.decoder;
        result = Lzma2Dec_AllocateProbs(&lzma2_, props[0], memory_);
    }
    if (result != SZ_OK)
        return result;
    // A 300 KiB folder declaring a 64 MiB dictionary gets 300 KiB; a 100-byte folder gets the
    // minimum of 4 KiB. No match can reach back further than the folder's own output, so the
    // smaller buffer loses nothing.
    uint64_t bytes = std::max(kMinDictionaryBytes, std::min<uint64_t>(declared, unpackSize_));
    if (bytes > SIZE_MAX)
        return SZ_ERROR_MEM;
    dictionaryOwner_->dic = static_cast<Byte*>(ISzAlloc_Alloc(memory_, size_t(bytes)));
    if (!dictionaryOwner_->dic)
        return SZ_ERROR_MEM;
    if (coder_ == Coder::Lzma)
        LzmaDec_Init(&lzma_);
    else
        Lzma2Dec_Init(&lzma2_);
    dictionaryOwner_->dicBufSize = size_t(bytes);
    dictionaryOwner_->dicPos = 0;
    return SZ_OK;
}

int FolderDecoder::Read(size_t wanted, const Byte*& data, size_t& size)
{
    data = nullptr;
    size = 0;
    // A span may be shorter than asked for, so callers loop; size 0 with SZ_OK means that the
    // folder has been delivered in full.
    wanted = size_t(std::min<uint64_t>({wanted, kSpanBytes, unpackSize_ - position_}));
    if (wanted == 0)
        return SZ_OK;
    int result = filter_ == Filter::None ? NextCoderSpan(wanted, data, size)
                                         : NextFilteredSpan(wanted, data, size);
    if (result != SZ_OK)
        return result;
    position_ += size;
    // Taken over the bytes after the filter, in the order they are delivered, as the folder's CRC
    // covers the final output.
    if (hasCrc_)
        crc_ = CrcUpdate(crc_, data, size);
    return SZ_OK;
}

// At least one byte of the main coder's output, at most limit.
int FolderDecoder::NextCoderSpan(size_t limit, const Byte*& data, size_t& size)
{
    limit = size_t(std::min<uint64_t>(limit, coderLeft_));
    // More output is wanted than the folder has left to decode; an empty span here would let a
    // caller loop forever.
    if (limit == 0)
        return SZ_ERROR_DATA;
    int result = coder_ == Coder::Copy ? NextCopySpan(limit, data, size)
                                       : NextDictionarySpan(limit, data, size);
    coderLeft_ -= size;
    return result;
}

// Stored bytes are handed out of the look-ahead buffer, which stays as it is until the next Look.
int FolderDecoder::NextCopySpan(size_t limit, const Byte*& data, size_t& size)
{
    const void* bytes = nullptr;
    // packLeft_ is part of the limit so that the look never runs into the next folder's packed
    // bytes.
    size_t taken = size_t(std::min<uint64_t>({limit, kLookBytes, packLeft_}));
    int result = ILookInStream_Look(input_, &bytes, &taken);
    if (result != SZ_OK)
        return result;
    if (taken == 0)
        return SZ_ERROR_INPUT_EOF;
    data = static_cast<const Byte*>(bytes);
    size = taken;
    packLeft_ -= taken;
    // Skip moves the read position only, so the span just handed out stays readable until the next
    // Look.
    return ILookInStream_Skip(input_, taken);
}

// Decoded bytes are handed out of the dictionary itself; it wraps around when full.
int FolderDecoder::NextDictionarySpan(size_t limit, const Byte*& data, size_t& size)
{
    CLzmaDec& decoder = *dictionaryOwner_;
    // Wrapping waits until here, on the next call, so that the previous span is not overwritten
    // while the caller may still use it.
    if (decoder.dicPos == decoder.dicBufSize)
        decoder.dicPos = 0;
    const SizeT start = decoder.dicPos;
    // A span never crosses the buffer's end: with 4096 bytes, dicPos 4000 and limit 1000, this one
    // gets 96 bytes and the next starts at 0.
    const SizeT dicLimit = start + std::min<SizeT>(limit, decoder.dicBufSize - start);
    // A step may take input, such as a header, without giving output, so it is repeated until at
    // least one byte appears.
    while (decoder.dicPos == start) {
        SizeT consumed = 0;
        int result = DecodeStep(dicLimit, LZMA_FINISH_ANY, consumed);
        if (result != SZ_OK)
            return result;
        // No input taken and nothing given: the stream ended before the folder did.
        if (consumed == 0 && decoder.dicPos == start)
            return SZ_ERROR_DATA;
    }
    data = decoder.dic + start;
    size = decoder.dicPos - start;
    return SZ_OK;
}

int FolderDecoder::DecodeStep(SizeT dicLimit, ELzmaFinishMode finish, SizeT& consumed)
{
    const void* input = nullptr;
    // Near the end this becomes 0; the decoder is still called, as it may have output left to give
    // without new input.
    size_t available = size_t(std::min<uint64_t>(kLookBytes, packLeft_));
    int result = ILookInStream_Look(input_, &input, &available);
    if (result != SZ_OK)
        return result;
    // Goes in as the bytes on offer and comes back as the bytes the decoder used; only those are
    // skipped, and the rest is looked at again next time.
    consumed = available;
    const Byte* bytes = static_cast<const Byte*>(input);
    result = coder_ == Coder::Lzma
                 ? LzmaDec_DecodeToDic(&lzma_, dicLimit, bytes, &consumed, finish, &status_)
                 : Lzma2Dec_DecodeToDic(&lzma2_, dicLimit, bytes, &consumed, finish, &status_);
    packLeft_ -= consumed;
    int skipped = ILookInStream_Skip(input_, consumed);
    // The decoder's own error comes before one from the skip.
    return result != SZ_OK ? result : skipped;
}

// The filter converts an instruction only when all its bytes are there: the bytes at the end of
// a span wait for the next one, and only the folder's last few pass unconverted, as in the SDK.
int FolderDecoder::NextFilteredSpan(size_t wanted, const Byte*& data, size_t& size)
{
    // The buffer is refilled only when all converted bytes are handed out. If 1002 bytes were
    // filled and a filter on 4-byte instructions converted 1000, the last 2 move to the front and
    // new bytes are added behind them.
    if (handed_ == converted_) {
        std::memmove(filterBuffer_, filterBuffer_ + converted_, filled_ - converted_);
        filled_ -= converted_;
        converted_ = handed_ = 0;
        while (converted_ == 0) {
            // Nothing more will complete the held-back tail, so it goes out as it is. With no tail
            // either, converted_ stays 0 and the size check at the end reports an error.
            if (coderLeft_ == 0) {
                converted_ = filled_;
                break;
            }
            const Byte* span = nullptr;
            size_t spanSize = 0;
            // Asks only for the room left behind the tail, which keeps the copy below within
            // filterBuffer_.
            int result = NextCoderSpan(kSpanBytes - filled_, span, spanSize);
            if (result != SZ_OK)
                return result;
            std::memcpy(filterBuffer_ + filled_, span, spanSize);
            filled_ += spanSize;
            converted_ = RunFilter(filterBuffer_, filled_);
        }
    }
    data = filterBuffer_ + handed_;
    // Converted bytes beyond wanted stay for later calls: of 1000 with 300 wanted, 700 are handed
    // out afterwards without decoding or filtering again.
    size = std::min(wanted, converted_ - handed_);
    handed_ += size;
    return size > 0 ? SZ_OK : SZ_ERROR_DATA;
}

size_t FolderDecoder::RunFilter(Byte* data, size_t size)
{
    // Delta works byte by byte and keeps its history in deltaState_, so it converts everything and
    // leaves no tail.
    if (filter_ == Filter::Delta) {
        Delta_Decode(deltaState_, deltaDistance_, data, size);
        return size;
    }
    Byte* end = data;
    switch (filter_) {
    case Filter::X86: end = z7_BranchConvSt_X86_Dec(data, size, filterPc_, &x86State_); break;
    case Filter::Ppc: end = z7_BranchConv_PPC_Dec(data, size, filterPc_); break;
    case Filter::Ia64: end = z7_BranchConv_IA64_Dec(data, size, filterPc_); break;
    case Filter::Sparc: end = z7_BranchConv_SPARC_Dec(data, size, filterPc_); break;
    case Filter::Arm: end = z7_BranchConv_ARM_Dec(data, size, filterPc_); break;
    case Filter::ArmThumb: end = z7_BranchConv_ARMT_Dec(data, size, filterPc_); break;
    case Filter::Arm64: end = z7_BranchConv_ARM64_Dec(data, size, filterPc_); break;
    case Filter::RiscV: end = z7_BranchConv_RISCV_Dec(data, size, filterPc_); break;
    default: break;
    }
    // The converters return where they stopped. The address advances by the converted bytes alone,
    // so the tail, run again with the next span, is still converted for its true position in the
    // folder.
    size_t done = size_t(end - data);
    filterPc_ += UInt32(done);
    return done;
}

// LZMA2 always ends with its end mark, LZMA may; the mark may still wait in the input once the
// last byte came out.
int FolderDecoder::DrainEndMark()
{
    // A stored folder has no end mark; using up its packed bytes is the whole check.
    if (coder_ == Coder::Copy)
        return packLeft_ == 0 ? SZ_OK : SZ_ERROR_DATA;
    CLzmaDec& decoder = *dictionaryOwner_;
    while (status_ != LZMA_STATUS_FINISHED_WITH_MARK) {
        SizeT consumed = 0;
        // The limit is the current position, so the decoder can take input and find the mark but
        // cannot add output.
        int result = DecodeStep(decoder.dicPos, LZMA_FINISH_END, consumed);
        if (result != SZ_OK)
            return result;
        // Without progress another step would bring the same answer, so the status reached
        // decides.
        if (consumed == 0)
            break;
    }
    bool ended = status_ == LZMA_STATUS_FINISHED_WITH_MARK ||
                 (coder_ == Coder::Lzma && status_ == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK);
    // Packed bytes left over after the end are an error too, even when the output is complete.
    return ended && packLeft_ == 0 ? SZ_OK : SZ_ERROR_DATA;
}

int FolderDecoder::Finish()
{
    // The first verdict is kept because Release below takes away the dictionary that draining
    // needs.
    if (finished_)
        return finishResult_;
    // A folder that was not read to its last byte fails here, before the end mark or CRC is looked
    // at.
    finishResult_ = position_ != unpackSize_ ? SZ_ERROR_DATA : DrainEndMark();
    if (finishResult_ == SZ_OK && hasCrc_ && CRC_GET_DIGEST(crc_) != expectedCrc_)
        finishResult_ = SZ_ERROR_CRC;
    finished_ = true;
    Release();
    return finishResult_;
}
