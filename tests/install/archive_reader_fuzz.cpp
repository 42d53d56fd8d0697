// libFuzzer entry point for the archive reader: the bytes are opened as a 7z from memory, the
// entry names checked, the declared sizes weighed, and the entries decoded as the extraction
// would, within a decoding budget so that every input stays small and quick. Its seeds are the
// tiny archives of make_archive_seeds.sh.
#include "install/archive_memory_stream.h"
#include "install/archive_reader.h"
#include "install/archive_result.h"
#include "install/archive_size_limit.h"

#include <cstddef>
#include <cstdint>

namespace {

const size_t kDecodeBudgetBytes = size_t(32) << 20;
// Stops decoding once this much came out, whatever the blocks hold.
const uint64_t kDecodedLimitBytes = uint64_t(64) << 20;
// Free space for the size check: some archives fit, bombs do not.
const uint64_t kFreeBytes = uint64_t(1) << 30;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryInStream stream(data, size);
    ArchiveReader reader(kDecodeBudgetBytes);
    if (reader.Open(stream.Get()) != EXTRACT_OK)
        return 0;
    if (CheckDeclaredSizes(reader.DeclaredSizes(), kFreeBytes, kDefaultArchiveCeilingBytes) !=
        EXTRACT_OK)
        return 0;
    uint64_t decoded = 0;
    std::u16string name;
    for (uint32_t i = 0; i < reader.EntryCount() && decoded < kDecodedLimitBytes; ++i) {
        uint32_t attributes = 0;
        auto count = [&decoded](const Byte*, size_t size) {
            decoded += size;
            return decoded < kDecodedLimitBytes ? EXTRACT_OK : EXTRACT_CANNOT_WRITE;
        };
        if (!reader.EntryName(i, name) || reader.ReadEntry(i, count) != EXTRACT_OK)
            break;
        reader.StoredAttributes(i, attributes);
    }
    return 0;
}
