#include "tasks/file_sink_win.h"

#include "base/files/free_space.h"
#include "base/text/code_page_conversion.h"
#include "tasks/partial_download.h"
#include "tasks/transfer_progress.h"

#include <atomic>
#include <cstddef>
#include <utility>

namespace WorkerTaskThread {

namespace {

// What a file download gathers before it writes: few large writes instead of one per chunk.
constexpr size_t kWriteBufferSize = size_t{1} << 20;
// Room for a full buffer and the chunk that overfills it (the callbacks read 256 KiB at a time).
constexpr size_t kWriteBufferRoom = kWriteBufferSize + (kWriteBufferSize >> 2);
// How often a file download tells its progress, at most.
constexpr DWORD kProgressIntervalMs = 100;

uint64_t FileSizeOf(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) && size.QuadPart > 0 ? static_cast<uint64_t>(size.QuadPart)
                                                           : 0;
}

std::atomic<FreeSpaceProbe> freeSpaceProbe{nullptr};

uint64_t FreeBytesAt(const std::string& folder)
{
    FreeSpaceProbe probe = freeSpaceProbe;
    // A volume that cannot tell does not stop a download.
    return probe ? probe(folder) : FreeBytesInFolder(AnsiToWide(folder));
}

} // namespace

void SetFreeSpaceProbe(FreeSpaceProbe probe)
{
    freeSpaceProbe = probe;
}

FileSink::FileSink(HANDLE partFile, const std::string& path, const std::string& folder,
                   const TransferLimits& limits, ProgressSink progress)
    : part(partFile), filePath(path),
      budget(limits.minFreeBytes, [folder] { return FreeBytesAt(folder); }),
      progressSink(std::move(progress)), start(FileSizeOf(partFile)), declaredTotal(kUnknownTotal)
{
    pendingWrite.reserve(kWriteBufferRoom);
}

bool FileSink::TakesBodyOf(const DeclaredBodyLength& declared)
{
    if (declared.kind != DeclaredBodyLength::kDeclared)
        return true;
    declaredTotal = static_cast<int64_t>(start + declared.bytes);
    return budget.Fits(declared.bytes);
}

// The bytes are hashed as they pass and gathered for a few large writes.
bool FileSink::Receive(const char* bytes, size_t count)
{
    if (!budget.Take(count))
        return false;
    // The first report, as the data begins, tells where the transfer starts from.
    if (!progressBegun)
        ReportProgress();
    md5.Update(bytes, count);
    sha256.Update(bytes, count);
    pendingWrite.insert(pendingWrite.end(), bytes, bytes + count);
    bytesTaken += count;
    if (pendingWrite.size() >= kWriteBufferSize && !WritePending())
        return false;
    ReportProgressNowAndThen();
    return true;
}

// The bytes kept from earlier attempts stay: only this transfer's are dropped.
void FileSink::DiscardReceived(uint64_t kept)
{
    pendingWrite.clear();
    md5.Reset();
    sha256.Reset();
    start = kept;
    bytesTaken = 0;
    declaredTotal = kUnknownTotal;
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(kept);
    SetFilePointerEx(part, offset, nullptr, FILE_BEGIN);
    SetEndOfFile(part);
}

void FileSink::StoreValidator(const std::string& validator)
{
    WritePartValidator(filePath, validator);
}

bool FileSink::Finish(FileDigests& digests)
{
    bool written = WritePending();
    ReportProgress();
    // Bytes the file held before were not seen: their digest is not known here.
    if (written && bytesTaken > 0 && start == 0) {
        digests.md5 = md5.FinalHex();
        digests.sha256 = sha256.FinalHex();
    }
    return written;
}

bool FileSink::WritePending()
{
    size_t done = 0;
    while (done < pendingWrite.size()) {
        DWORD written = 0;
        if (!WriteFile(part, pendingWrite.data() + done,
                       static_cast<DWORD>(pendingWrite.size() - done), &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    pendingWrite.clear();
    return true;
}

void FileSink::ReportProgress()
{
    progressBegun = true;
    lastProgressTick = GetTickCount();
    if (progressSink)
        progressSink(start + bytesTaken, declaredTotal);
}

void FileSink::ReportProgressNowAndThen()
{
    if (GetTickCount() - lastProgressTick >= kProgressIntervalMs)
        ReportProgress();
}

} // namespace WorkerTaskThread
