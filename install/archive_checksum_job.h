// The checksums of the archives already in the download folder, read on a thread of their own
// before the downloads are queued: reading archives of hundreds of MiB would hold the window's
// thread for seconds.
#pragma once

#include "install/background_job.h"
#include "install/install_state.h"
#include "tasks/file_digests.h"

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Whether digests are those entry lists: no digest never matches. With a SHA-256 listed the MD5
// alone proves nothing (it can be forged): both must match.
bool MatchesDigests(const WorkerTaskThread::FileDigests& digests, const FileEntry& entry);

// MatchesDigests for the file at path, whose SHA-256 is read only when its MD5 matches: an empty
// or missing file never matches, whatever the configuration lists.
bool MatchesChecksums(const std::string& path, const FileEntry& entry);

class ArchiveChecksumJob {
public:
    ArchiveChecksumJob() = default;
    // Stops between two archives and waits for the one being read.
    ~ArchiveChecksumJob();
    ArchiveChecksumJob(const ArchiveChecksumJob&) = delete;
    ArchiveChecksumJob& operator=(const ArchiveChecksumJob&) = delete;

    // Starts reading the download folder's copy of every entry of files the first time it is
    // asked; false while it reads, true once it is done: then each entry's done says whether its
    // copy matches. files must not change in between.
    bool Run(const std::string& installFolder, std::vector<FileEntry>& files);
    // See BackgroundJob::SetOnFinished.
    void SetOnFinished(std::function<void()> notify) { job_.SetOnFinished(std::move(notify)); }

private:
    std::vector<char> matches_;
    std::atomic<bool> cancel_{false};
    BackgroundJob job_; // last: it ends before what it uses
};
