#include "install/archive_reader.h"

#include "base/files/path_safety.h"
#include "install/archive_header_check.h"
#include "install/archive_result.h"

#include "7zCrc.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// What the header may take: the packed header decoded, the name table and the arrays per entry.
// Far more than the header of an installation archive needs (about 40 bytes and the name per
// entry), and far less than what a few forged bytes may declare.
const size_t kHeaderBudgetBytes = size_t(64) << 20;

const size_t kLookAheadSize = 1 << 18;

// The most an entry hands its sink at once.
const size_t kPieceBytes = size_t(1) << 20;

// 7-Zip sets this attribute bit when the upper 16 bits hold a Unix file mode (archives made on
// Linux); only the bits below it are Windows attributes then.
const UInt32 kUnixModeFlag = 0x8000;

// The folder (solid block) of an entry that has no data.
const UInt32 kNoBlock = 0xFFFFFFFF;

// The little-endian number of the bytes bytes at data.
UInt64 LittleEndian(const Byte* data, int bytes)
{
    UInt64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | data[i];
    return value;
}

} // namespace

ArchiveReader::ArchiveReader(size_t decodeBudgetBytes)
    : headerMemory_(kHeaderBudgetBytes), decodeMemory_(decodeBudgetBytes),
      stream_(decodeMemory_.Get())
{
    SzArEx_Init(&db_);
}

// The memory the reader may use is the installer's budget: running out of it is the installer's
// result, whichever part found it.
static int WithinBudget(int result)
{
    return result == SZ_ERROR_MEM ? EXTRACT_NO_MEMORY : result;
}

ArchiveReader::~ArchiveReader()
{
    ISzAlloc_Free(decodeMemory_.Get(), block_);
    SzArEx_Free(&db_, headerMemory_.Get());
}

int ArchiveReader::Open(ISeekInStreamPtr input)
{
    try {
        lookAhead_.resize(kLookAheadSize);
    } catch (const std::bad_alloc&) {
        return EXTRACT_NO_MEMORY;
    }
    LookToRead2_CreateVTable(&look_, False);
    look_.realStream = input;
    look_.buf = lookAhead_.data();
    look_.bufSize = lookAhead_.size();
    LookToRead2_INIT(&look_);

    CrcGenerateTable();
    int result = CheckHeaderBeforeOpening();
    if (result == SZ_OK)
        result = SzArEx_Open(&db_, &look_.vt, headerMemory_.Get(), headerMemory_.Get());
    return result == SZ_OK ? CheckEntryNames() : WithinBudget(result);
}

// The SDK's reader takes a few forged headers without the bounds it needs
// (install/archive_header_check.h), so the header it is about to read is looked at first, where
// it will find it. Whatever does not read as an archive here is left for the SDK to tell.
int ArchiveReader::CheckHeaderBeforeOpening()
{
    Int64 start = 0;
    if (ILookInStream_Seek(&look_.vt, &start, SZ_SEEK_CUR) != SZ_OK)
        return SZ_OK;
    int result = CheckNextHeader(UInt64(start));
    if (result == SZ_OK)
        result = LookInStream_SeekTo(&look_.vt, UInt64(start));
    return result;
}

int ArchiveReader::CheckNextHeader(UInt64 start)
{
    Byte signature[k7zStartHeaderSize];
    Int64 end = 0;
    if (LookInStream_Read(&look_.vt, signature, sizeof signature) != SZ_OK ||
        std::memcmp(signature, k7zSignature, k7zSignatureSize) != 0 ||
        CrcCalc(signature + 12, 20) != LittleEndian(signature + 8, 4) ||
        ILookInStream_Seek(&look_.vt, &end, SZ_SEEK_END) != SZ_OK)
        return SZ_OK;
    const UInt64 offset = LittleEndian(signature + 12, 8);
    const UInt64 size = LittleEndian(signature + 20, 8);
    const UInt64 headerStart = start + k7zStartHeaderSize + offset;
    // Past the end of the input, or more than the header's budget: the SDK refuses it unread.
    if (size == 0 || size > kHeaderBudgetBytes || headerStart < offset ||
        headerStart > UInt64(end) || size > UInt64(end) - headerStart)
        return SZ_OK;
    std::vector<Byte> header;
    try {
        header.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return EXTRACT_NO_MEMORY;
    }
    if (LookInStream_SeekTo(&look_.vt, headerStart) != SZ_OK ||
        LookInStream_Read(&look_.vt, header.data(), header.size()) != SZ_OK ||
        CrcCalc(header.data(), header.size()) != LittleEndian(signature + 28, 4))
        return SZ_OK;
    return CheckArchiveHeader(header.data(), header.size());
}

// Every name is checked before the first byte is written, so that a refused archive leaves the
// destination as it was. A header may leave out the names altogether; such an archive cannot be
// installed.
int ArchiveReader::CheckEntryNames()
{
    if (db_.NumFiles > 0 && !db_.FileNameOffsets)
        return EXTRACT_CANNOT_OPEN;
    std::u16string name;
    for (UInt32 i = 0; i < db_.NumFiles; ++i) {
        if (!EntryName(i, name))
            return EXTRACT_NO_MEMORY;
        if (!IsSafeRelativeName(name)) {
            refusedName_ = name;
            return EXTRACT_UNSAFE_NAME;
        }
    }
    return EXTRACT_OK;
}

bool ArchiveReader::IsFolder(uint32_t index) const
{
    return SzArEx_IsDir(&db_, index);
}

std::vector<uint64_t> ArchiveReader::DeclaredSizes() const
{
    std::vector<uint64_t> sizes(db_.NumFiles);
    for (UInt32 i = 0; i < db_.NumFiles; ++i)
        sizes[i] = SzArEx_GetFileSize(&db_, i);
    return sizes;
}

bool ArchiveReader::EntryName(uint32_t index, std::u16string& name) const
{
    if (index >= db_.NumFiles || !db_.FileNameOffsets)
        return false;
    size_t length = SzArEx_GetFileNameUtf16(&db_, index, nullptr); // with the terminating zero
    try {
        name.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    SzArEx_GetFileNameUtf16(&db_, index, reinterpret_cast<UInt16*>(&name[0]));
    name.resize(length > 0 ? length - 1 : 0);
    return true;
}

bool ArchiveReader::StoredAttributes(uint32_t index, uint32_t& attributes) const
{
    if (!SzBitWithVals_Check(&db_.Attribs, index))
        return false;
    attributes = db_.Attribs.Vals[index];
    if (attributes & kUnixModeFlag)
        attributes &= kUnixModeFlag - 1;
    return true;
}

uint64_t ArchiveReader::OffsetInBlock(uint32_t index) const
{
    return db_.UnpackPositions[index] -
           db_.UnpackPositions[db_.FolderToFile[db_.FileToFolder[index]]];
}

int ArchiveReader::ReadEntry(uint32_t index, const EntrySink& sink)
{
    return WithinBudget(ReadEntryDecoded(index, sink));
}

int ArchiveReader::ReadEntryDecoded(uint32_t index, const EntrySink& sink)
{
    if (index >= db_.NumFiles)
        return SZ_ERROR_PARAM;
    const UInt32 block = db_.FileToFolder[index];
    if (block == kNoBlock)
        return EXTRACT_OK;
    if (block == blockIndex_ && block_)
        return ReadFromWholeBlock(index, sink);
    if (block != streamBlock_ || stream_.Position() > OffsetInBlock(index)) {
        int result = StartBlockStream(block);
        if (result == SZ_ERROR_UNSUPPORTED)
            return ReadFromWholeBlock(index, sink);
        if (result != SZ_OK)
            return result;
    }
    int result = StreamEntry(index, sink);
    if (result != SZ_OK)
        streamBlock_ = kNoBlock; // the stream stands somewhere in the entry: start it again
    return result;
}

int ArchiveReader::StartBlockStream(UInt32 block)
{
    ReleaseWholeBlock();
    streamBlock_ = kNoBlock;
    int result = stream_.Start(db_, &look_.vt, block);
    if (result == SZ_OK)
        streamBlock_ = block;
    return result;
}

int ArchiveReader::StreamEntry(uint32_t index, const EntrySink& sink)
{
    int result = SkipInStream(OffsetInBlock(index) - stream_.Position());
    const bool hasCrc = SzBitWithVals_Check(&db_.CRCs, index);
    UInt32 crc = CRC_INIT_VAL;
    for (uint64_t left = SzArEx_GetFileSize(&db_, index); left > 0 && result == SZ_OK;) {
        const Byte* data = nullptr;
        size_t size = 0;
        result = stream_.Read(size_t(std::min<uint64_t>(left, kPieceBytes)), data, size);
        if (result != SZ_OK)
            break;
        if (hasCrc)
            crc = CrcUpdate(crc, data, size);
        result = sink(data, size);
        left -= size;
    }
    // The block's own checksum and the end of its stream are checked with its last entry.
    if (result == SZ_OK && stream_.Position() == stream_.Size())
        result = stream_.Finish();
    if (result == SZ_OK && hasCrc && CRC_GET_DIGEST(crc) != db_.CRCs.Vals[index])
        result = SZ_ERROR_CRC;
    return result;
}

int ArchiveReader::SkipInStream(uint64_t bytes)
{
    while (bytes > 0) {
        const Byte* data = nullptr;
        size_t size = 0;
        int result = stream_.Read(size_t(std::min<uint64_t>(bytes, SIZE_MAX)), data, size);
        if (result != SZ_OK)
            return result;
        bytes -= size;
    }
    return SZ_OK;
}

// The SDK's own decoder, for blocks whose coders do not stream: the whole block in memory.
int ArchiveReader::ReadFromWholeBlock(uint32_t index, const EntrySink& sink)
{
    size_t offset = 0;
    size_t size = 0;
    int result = SzArEx_Extract(&db_, &look_.vt, index, &blockIndex_, &block_, &blockSize_, &offset,
                                &size, decodeMemory_.Get(), decodeMemory_.Get());
    for (size_t given = 0; result == SZ_OK && given < size;) {
        size_t piece = std::min(size - given, kPieceBytes);
        result = sink(block_ + offset + given, piece);
        given += piece;
    }
    return result;
}

void ArchiveReader::ReleaseWholeBlock()
{
    ISzAlloc_Free(decodeMemory_.Get(), block_);
    block_ = nullptr;
    blockIndex_ = kNoBlock;
    blockSize_ = 0;
}
