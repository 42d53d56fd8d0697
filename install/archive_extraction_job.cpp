/*
 * Run starts a worker when the job is idle and is called again until it can hand over the result.
 */
#include "install/archive_extraction_job.h"

ExtractionJob::~ExtractionJob()
{
    progress_.cancel.store(true);
}

bool ExtractionJob::Run(const std::string& installFolder, const FileEntry& entry,
                        uint64_t ceilingBytes, WrittenNames* written, int& result)
{
    if (!job_.Busy()) {
        progress_.entries.store(0);
        progress_.written.store(0);
        progress_.overCeiling.store(false);
        // Folder and entry are captured by copy, since the caller's references may end before the
        // worker does.
        job_.Start([this, installFolder, entry, ceilingBytes, written] {
            return ExtractArchive(installFolder, entry, ceilingBytes, &progress_, written);
        });
    }
    if (!job_.Finished())
        return false;
    result = job_.Collect();
    return true;
}
