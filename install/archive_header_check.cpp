#include "install/archive_header_check.h"

#include <algorithm>
#include <vector>

namespace {

// The property ids of the 7z header that the check follows.
enum : UInt64 {
    kEnd = 0x00,
    kHeader = 0x01,
    kArchiveProperties = 0x02,
    kAdditionalStreamsInfo = 0x03,
    kMainStreamsInfo = 0x04,
    kFilesInfo = 0x05,
    kPackInfo = 0x06,
    kUnpackInfo = 0x07,
    kSubStreamsInfo = 0x08,
    kSize = 0x09,
    kCrc = 0x0A,
    kFolder = 0x0B,
    kCodersUnpackSize = 0x0C,
    kNumUnpackStream = 0x0D,
    kName = 0x11,
    kEncodedHeader = 0x17,
};

// The most folders the check follows (an installation archive has a few): a header with more is
// left to the SDK, so that the check's own memory stays small.
const UInt64 kMostFolders = UInt64(1) << 16;

// How far the check got: on through the header, stopped where it cannot follow it (the SDK
// judges), or a form to refuse.
enum class Scan { Go, Stop, Refuse };

// The header's bytes, read as the SDK reads them; every read fails past the end.
class HeaderBytes {
public:
    HeaderBytes(const Byte* data, size_t size) : at_(data), end_(data + size) {}

    bool ReadByte(Byte& value)
    {
        if (at_ == end_)
            return false;
        value = *at_++;
        return true;
    }

    // 7z's numbers: the leading one bits of the first byte count the bytes that follow.
    bool Number(UInt64& value)
    {
        Byte first = 0;
        if (!ReadByte(first))
            return false;
        value = 0;
        Byte mask = 0x80;
        for (int i = 0; i < 8; ++i, mask >>= 1) {
            if ((first & mask) == 0) {
                value |= UInt64(first & (mask - 1)) << (8 * i);
                return true;
            }
            Byte next = 0;
            if (!ReadByte(next))
                return false;
            value |= UInt64(next) << (8 * i);
        }
        return true;
    }

    bool Skip(UInt64 count)
    {
        if (count > Left())
            return false;
        at_ += count;
        return true;
    }

    // A count of things of at least one byte each that the bytes left can hold.
    bool Count(UInt64& value) { return Number(value) && value <= Left(); }

    size_t Left() const { return size_t(end_ - at_); }

private:
    const Byte* at_;
    const Byte* end_;
};

// A digest list: which of count streams have a CRC (all, or a bit each), then their CRCs; gives
// the bits in defined when asked.
bool SkipDigests(HeaderBytes& bytes, UInt64 count, std::vector<bool>* defined = nullptr)
{
    Byte allDefined = 0;
    if (!bytes.ReadByte(allDefined))
        return false;
    if (defined)
        defined->assign(size_t(count), allDefined != 0);
    UInt64 crcs = allDefined ? count : 0;
    Byte bits = 0;
    for (UInt64 i = 0; !allDefined && i < count; ++i) {
        if (i % 8 == 0 && !bytes.ReadByte(bits))
            return false;
        const bool bit = (bits & (0x80 >> (i % 8))) != 0;
        crcs += bit;
        if (defined)
            (*defined)[size_t(i)] = bit;
    }
    return crcs <= bytes.Left() / 4 && bytes.Skip(4 * crcs);
}

Scan SkipPackInfo(HeaderBytes& bytes)
{
    UInt64 position = 0, streams = 0, id = 0;
    if (!bytes.Number(position) || !bytes.Count(streams))
        return Scan::Stop;
    while (bytes.Number(id) && id != kEnd) {
        if (id == kSize) {
            for (UInt64 i = 0, size = 0; i < streams; ++i)
                if (!bytes.Number(size))
                    return Scan::Stop;
        } else if (id != kCrc || !SkipDigests(bytes, streams)) {
            return Scan::Stop;
        }
    }
    return id == kEnd ? Scan::Go : Scan::Stop;
}

// A folder's coders and bonds; gives its number of unpacked streams and which of them is the
// folder's own output (the one no bond takes in).
bool ReadFolder(HeaderBytes& bytes, UInt64& outputs, UInt64& mainOutput)
{
    UInt64 coders = 0, inputs = 0;
    outputs = 0;
    if (!bytes.Count(coders) || coders == 0)
        return false;
    for (UInt64 i = 0; i < coders; ++i) {
        Byte flags = 0;
        UInt64 coderInputs = 1, coderOutputs = 1, properties = 0;
        if (!bytes.ReadByte(flags) || (flags & 0x80) || !bytes.Skip(flags & 0x0F))
            return false;
        if ((flags & 0x10) && !(bytes.Count(coderInputs) && bytes.Count(coderOutputs)))
            return false;
        if ((flags & 0x20) && !(bytes.Number(properties) && bytes.Skip(properties)))
            return false;
        inputs += coderInputs;
        outputs += coderOutputs;
    }
    if (outputs == 0 || outputs - 1 > inputs || outputs > bytes.Left() + 1)
        return false;
    std::vector<bool> bound(size_t(outputs), false);
    for (UInt64 i = 0, input = 0, output = 0; i + 1 < outputs; ++i) {
        if (!bytes.Number(input) || !bytes.Number(output) || output >= outputs)
            return false;
        bound[size_t(output)] = true;
    }
    const UInt64 packed = inputs - (outputs - 1);
    for (UInt64 i = 0, index = 0; packed > 1 && i < packed; ++i)
        if (!bytes.Number(index))
            return false;
    mainOutput = UInt64(std::find(bound.begin(), bound.end(), false) - bound.begin());
    return mainOutput < outputs;
}

// The folders and their unpacked sizes. A folder decoded while the archive is opened (packed:
// the packed header's, or a plain header's packed streams) must unpack to something.
Scan ReadUnpackInfo(HeaderBytes& bytes, bool packed, std::vector<bool>& folderCrcs)
{
    UInt64 id = 0, folders = 0;
    Byte external = 0;
    if (!bytes.Number(id) || id != kFolder || !bytes.Count(folders) || folders > kMostFolders ||
        !bytes.ReadByte(external) || external != 0)
        return Scan::Stop;
    std::vector<UInt64> outputs(static_cast<size_t>(folders));
    std::vector<UInt64> mainOutputs(outputs.size());
    for (UInt64 i = 0; i < folders; ++i)
        if (!ReadFolder(bytes, outputs[size_t(i)], mainOutputs[size_t(i)]))
            return Scan::Stop;
    if (!bytes.Number(id) || id != kCodersUnpackSize)
        return Scan::Stop;
    for (UInt64 i = 0; i < folders; ++i) {
        for (UInt64 output = 0, size = 0; output < outputs[size_t(i)]; ++output) {
            if (!bytes.Number(size))
                return Scan::Stop;
            if (packed && output == mainOutputs[size_t(i)] && size == 0)
                return Scan::Refuse;
        }
    }
    folderCrcs.assign(size_t(folders), false);
    if (!bytes.Number(id))
        return Scan::Stop;
    if (id == kCrc && !(SkipDigests(bytes, folders, &folderCrcs) && bytes.Number(id)))
        return Scan::Stop;
    return id == kEnd ? Scan::Go : Scan::Stop;
}

// How many files each folder holds, their sizes and the CRCs its folder's does not give.
Scan SkipSubStreamsInfo(HeaderBytes& bytes, const std::vector<bool>& folderCrcs)
{
    std::vector<UInt64> files(folderCrcs.size(), 1);
    UInt64 id = 0;
    if (!bytes.Number(id))
        return Scan::Stop;
    if (id == kNumUnpackStream) {
        for (UInt64& count : files)
            if (!bytes.Count(count))
                return Scan::Stop;
        if (!bytes.Number(id))
            return Scan::Stop;
    }
    if (id == kSize) {
        for (UInt64 count : files)
            for (UInt64 i = 1, size = 0; i < count; ++i)
                if (!bytes.Number(size))
                    return Scan::Stop;
        if (!bytes.Number(id))
            return Scan::Stop;
    }
    UInt64 unknownCrcs = 0;
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] != 1 || !folderCrcs[i])
            unknownCrcs += files[i];
    for (UInt64 size = 0; id != kEnd;) {
        bool skipped =
            id == kCrc ? SkipDigests(bytes, unknownCrcs) : bytes.Number(size) && bytes.Skip(size);
        if (!skipped || !bytes.Number(id))
            return Scan::Stop;
    }
    return Scan::Go;
}

Scan ScanStreamsInfo(HeaderBytes& bytes, bool packed)
{
    UInt64 id = 0;
    std::vector<bool> folderCrcs;
    if (!bytes.Number(id))
        return Scan::Stop;
    if (id == kPackInfo) {
        if (SkipPackInfo(bytes) != Scan::Go || !bytes.Number(id))
            return Scan::Stop;
    }
    if (id == kUnpackInfo) {
        Scan scan = ReadUnpackInfo(bytes, packed, folderCrcs);
        if (scan != Scan::Go)
            return scan;
        if (!bytes.Number(id))
            return Scan::Stop;
    }
    if (id == kSubStreamsInfo) {
        if (SkipSubStreamsInfo(bytes, folderCrcs) != Scan::Go || !bytes.Number(id))
            return Scan::Stop;
    }
    return id == kEnd ? Scan::Go : Scan::Stop;
}

// Every property of the files has its size: only the names' must not be 0.
Scan ScanFilesInfo(HeaderBytes& bytes)
{
    UInt64 files = 0, id = 0, size = 0;
    if (!bytes.Number(files))
        return Scan::Stop;
    while (bytes.Number(id) && id != kEnd) {
        if (!bytes.Number(size))
            return Scan::Stop;
        if (id == kName && size == 0)
            return Scan::Refuse;
        if (!bytes.Skip(size))
            return Scan::Stop;
    }
    return Scan::Go;
}

Scan ScanPlainHeader(HeaderBytes& bytes)
{
    UInt64 id = 0, size = 0;
    if (!bytes.Number(id))
        return Scan::Stop;
    if (id == kArchiveProperties) {
        while (bytes.Number(id) && id != kEnd)
            if (!bytes.Number(size) || !bytes.Skip(size))
                return Scan::Stop;
        if (!bytes.Number(id))
            return Scan::Stop;
    }
    const std::pair<UInt64, bool> streams[] = {{kAdditionalStreamsInfo, true},
                                               {kMainStreamsInfo, false}};
    for (const auto& kind : streams) {
        if (id != kind.first)
            continue;
        Scan scan = ScanStreamsInfo(bytes, kind.second);
        if (scan != Scan::Go)
            return scan;
        if (!bytes.Number(id))
            return Scan::Stop;
    }
    return id == kFilesInfo ? ScanFilesInfo(bytes) : Scan::Go;
}

} // namespace

int CheckArchiveHeader(const Byte* header, size_t size)
{
    HeaderBytes bytes(header, size);
    UInt64 id = 0;
    Scan scan = Scan::Stop;
    if (bytes.Number(id) && id == kHeader)
        scan = ScanPlainHeader(bytes);
    else if (id == kEncodedHeader)
        scan = ScanStreamsInfo(bytes, true);
    return scan == Scan::Refuse ? SZ_ERROR_ARCHIVE : SZ_OK;
}
