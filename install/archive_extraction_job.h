// The extraction of one downloaded archive at a time on a thread of its own, so that the window
// answers while the files are written; the install sequence asks at its ticks how far it is.
#pragma once

#include "install/archive_extraction.h"
#include "install/archive_progress.h"
#include "install/background_job.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class ExtractionJob {
public:
    ExtractionJob() = default;
    // Stops the extraction under way before its next entry and waits for it.
    ~ExtractionJob();
    ExtractionJob(const ExtractionJob&) = delete;
    ExtractionJob& operator=(const ExtractionJob&) = delete;

    // Started and its result not yet taken.
    bool Busy() const { return job_.Busy(); }
    // See BackgroundJob::SetOnFinished.
    void SetOnFinished(std::function<void()> notify) { job_.SetOnFinished(std::move(notify)); }
    // Starts extracting the archive of entry (ExtractArchive, adding what it writes to written,
    // which must outlive the job and stay untouched meanwhile) the first time it is asked; false
    // while it runs, true with its result once it finished (the next call starts the next
    // extraction).
    bool Run(const std::string& installFolder, const FileEntry& entry, uint64_t ceilingBytes,
             WrittenNames* written, int& result);

    // The entries of the archive under way (0 until its header is read) and those written.
    uint32_t EntryCount() const { return progress_.entries.load(); }
    uint32_t EntriesWritten() const { return progress_.written.load(); }
    // Whether the archive was refused for declaring more than the ceiling allows.
    bool OverCeiling() const { return progress_.overCeiling.load(); }

private:
    ExtractionProgress progress_;
    BackgroundJob job_; // last: it ends before what it uses
};
