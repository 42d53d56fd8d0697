// libFuzzer entry point for the folder decoder: the bytes are opened as a 7z from memory and every
// folder (solid block) the decoder streams is read to its end in pieces of changing sizes. The
// decoder must never give more than was asked, nor more than the folder declares: a forged stream
// that decodes to more stops at the declared size, and one that ends early is an error, never a
// short folder taken for a whole one. Its seeds are those of the archive reader's target.
#include "install/archive_allocator.h"
#include "install/archive_folder_decoder.h"
#include "install/archive_memory_stream.h"

#include "7zCrc.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const size_t kBudgetBytes = size_t(32) << 20;
// Stops decoding once this much came out of all folders, whatever they declare.
const uint64_t kDecodedLimitBytes = uint64_t(64) << 20;
// The piece sizes asked of Read, in turn: one byte, odd sizes across the decoder's spans, 1 MiB.
const size_t kWanted[] = {1, 4093, size_t(1) << 20, 17, 65536};

// An archive opened with the SDK, as the reader opens it.
struct OpenedArchive {
    OpenedArchive(const uint8_t* data, size_t size)
        : memory(kBudgetBytes), stream(data, size), lookAhead(1 << 16)
    {
        SzArEx_Init(&db);
        LookToRead2_CreateVTable(&look, False);
        look.realStream = stream.Get();
        look.buf = lookAhead.data();
        look.bufSize = lookAhead.size();
        LookToRead2_INIT(&look);
        CrcGenerateTable();
        opened = SzArEx_Open(&db, &look.vt, memory.Get(), memory.Get()) == SZ_OK;
    }
    ~OpenedArchive() { SzArEx_Free(&db, memory.Get()); }

    BudgetAllocator memory;
    MemoryInStream stream;
    std::vector<Byte> lookAhead;
    CLookToRead2 look;
    CSzArEx db;
    bool opened = false;
};

// Reads folder to its end; returns the bytes it gave.
uint64_t DecodeFolder(OpenedArchive& archive, UInt32 folder, uint64_t budget)
{
    BudgetAllocator decodeMemory(kBudgetBytes);
    FolderDecoder decoder(decodeMemory.Get());
    if (decoder.Start(archive.db, &archive.look.vt, folder) != SZ_OK)
        return 0;
    const uint64_t declared = SzAr_GetFolderUnpackSize(&archive.db.db, folder);
    if (decoder.Size() != declared)
        abort();
    uint64_t given = 0;
    for (size_t turn = 0; decoder.Position() < decoder.Size() && given < budget; ++turn) {
        const size_t wanted = kWanted[turn % (sizeof kWanted / sizeof kWanted[0])];
        const Byte* data = nullptr;
        size_t size = 0;
        if (decoder.Read(wanted, data, size) != SZ_OK)
            return given;
        // At least one byte while the folder has any left, never more than asked or declared.
        if (size == 0 || size > wanted || !data)
            abort();
        given += size;
        if (given > declared || decoder.Position() != given)
            abort();
    }
    if (decoder.Position() == decoder.Size())
        decoder.Finish();
    return given;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OpenedArchive archive(data, size);
    if (!archive.opened)
        return 0;
    uint64_t decoded = 0;
    for (UInt32 folder = 0; folder < archive.db.db.NumFolders && decoded < kDecodedLimitBytes;
         ++folder)
        decoded += DecodeFolder(archive, folder, kDecodedLimitBytes - decoded);
    return 0;
}
