/*
 * Compares archives with their listed checksums, MD5 first. Run gives the worker its own copies of
 * paths and entries, the worker fills matches_, and Run copies those flags into done once the job
 * has finished, so the worker never reads files itself.
 */
#include "install/archive_checksum_job.h"

#include "install/file_md5.h"
#include "install/file_sha256.h"

#include <utility>

bool MatchesDigests(const WorkerTaskThread::FileDigests& digests, const FileEntry& entry)
{
    if (digests.md5.empty() || digests.md5 != entry.md5)
        return false;
    return entry.sha256.empty() || digests.sha256 == entry.sha256;
}

bool MatchesChecksums(const std::string& path, const FileEntry& entry)
{
    WorkerTaskThread::FileDigests digests;
    digests.md5 = FileMd5Hex(path);
    // After an MD5 mismatch sha256 stays empty, which does no harm: MatchesDigests refuses on the
    // MD5 before it looks at it.
    if (digests.md5 == entry.md5 && !entry.sha256.empty())
        digests.sha256 = FileSha256Hex(path);
    return MatchesDigests(digests, entry);
}

ArchiveChecksumJob::~ArchiveChecksumJob()
{
    cancel_.store(true);
}

bool ArchiveChecksumJob::Run(const std::string& installFolder, std::vector<FileEntry>& files)
{
    if (!job_.Busy()) {
        std::vector<std::pair<std::string, FileEntry>> copies;
        for (const FileEntry& entry : files)
            copies.emplace_back(DownloadPath(installFolder, entry.name), entry);
        // Sized before the thread starts, so the worker only sets elements in place; archives
        // skipped by a cancel stay 0, no match.
        matches_.assign(files.size(), 0);
        job_.Start([this, copies = std::move(copies)] {
            for (size_t i = 0; i < copies.size() && !cancel_.load(); ++i)
                matches_[i] = MatchesChecksums(copies[i].first, copies[i].second);
            return 0;
        });
    }
    if (!job_.Finished())
        return false;
    job_.Collect();
    for (size_t i = 0; i < files.size() && i < matches_.size(); ++i)
        files[i].done = matches_[i] != 0;
    return true;
}
