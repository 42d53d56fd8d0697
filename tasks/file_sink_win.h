// The body of a file download, written into the part of the file (partial_download.h): read in
// large chunks, hashed as it passes, gathered for few large writes, and held to the reserve of
// free space its volume must keep (FreeSpaceBudget). Tells its progress now and then. Made fresh
// for every transfer, on the worker thread that runs it.
#pragma once

#include "base/hash/md5_hasher.h"
#include "base/hash/sha256_hasher.h"
#include "tasks/file_digests.h"
#include "tasks/free_space_budget.h"
#include "tasks/transfer_limits.h"
#include "tasks/transfer_sink.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace WorkerTaskThread {

// Tells the bytes free to this user on the volume of a folder (as FolderOf gives it: without its
// trailing backslash; "" for the current one). setup.exe never sets one; it lets a test stand in
// for a nearly full volume, which a shared machine cannot keep steady. None by default: the
// volume's own count.
using FreeSpaceProbe = uint64_t (*)(const std::string& folder);
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// Told, on the worker thread, how far a file download has come: the bytes of the file so far and
// its size once complete (kUnknownTotal of transfer_progress.h when the answer declared none).
using ProgressSink = std::function<void(uint64_t received, int64_t total)>;

class FileSink : public TransferSink {
public:
    // part is the open part of filePath, in folder, positioned after the bytes it keeps; it must
    // outlive the sink. progress hears how far the transfer has come, at most every 100 ms.
    FileSink(HANDLE part, const std::string& filePath, const std::string& folder,
             const TransferLimits& limits, ProgressSink progress = ProgressSink());
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool TakesBodyOf(const DeclaredBodyLength& declared) override;
    bool Receive(const char* bytes, size_t count) override;
    void DiscardReceived(uint64_t kept) override;
    bool HoldsPart() const override { return true; }
    void StoreValidator(const std::string& validator) override;

    // After the transfer: writes out what is still buffered (false when that cannot be done),
    // tells the progress sink the end and fills digests with those of the bytes written (empty
    // when they are not all of the file's).
    bool Finish(FileDigests& digests);

private:
    bool WritePending();
    void ReportProgress();
    void ReportProgressNowAndThen();

    HANDLE part;
    std::string filePath;
    FreeSpaceBudget budget;
    ProgressSink progressSink;
    std::vector<char> pendingWrite;
    Md5Hasher md5;
    Sha256Hasher sha256;
    uint64_t start;          // bytes the part held before this answer's body
    uint64_t bytesTaken = 0; // bytes of the body taken, buffered ones included
    int64_t declaredTotal;   // the file's size once complete, when the answer declared it
    bool progressBegun = false;
    DWORD lastProgressTick = 0;
};

} // namespace WorkerTaskThread
