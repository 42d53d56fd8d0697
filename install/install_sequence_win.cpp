#include "install/install_sequence.h"

#include "base/files/folders.h"
#include "base/files/link_guard.h"
#include "base/log/log_file.h"
#include "base/log/log_line.h"
#include "base/text/code_page_conversion.h"
#include "base/win/unique_handle.h"
#include "install/archive_checksum_job.h"
#include "install/archive_extraction.h"
#include "install/archive_extraction_job.h"
#include "install/background_job.h"
#include "install/file_md5.h"
#include "install/file_sha256.h"
#include "install/install_config.h"
#include "install/install_config_fetch.h"
#include "install/install_decisions.h"
#include "install/install_failure.h"
#include "install/install_folder_security.h"
#include "install/install_record.h"
#include "install/install_state.h"
#include "install/installed_release.h"
#include "install/manifest_file.h"
#include "install/obsolete_file_removal.h"
#include "install/processes.h"
#include "install/shortcuts.h"
#include "install/stale_downloads.h"
#include "tasks/global_callbacks.h"
#include "tasks/partial_download.h"
#include "tasks/url_request.h"
#include "tasks/url_tasks.h"

#include <shlobj.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The embedded configuration's ceiling per archive, in MiB.
const char kArchiveCeilingKey[] = "max_archive_mb";

// The digests of a finished download: the worker's, computed as its bytes passed, or read back
// from the file when the worker did not see all of them (a continued part).
WorkerTaskThread::FileDigests DownloadDigests(const URLToFileReport& report, const FileEntry& entry)
{
    if (!report.digests.md5.empty())
        return report.digests;
    WorkerTaskThread::FileDigests read;
    read.md5 = FileMd5Hex(report.reportPath);
    if (!entry.sha256.empty())
        read.sha256 = FileSha256Hex(report.reportPath);
    return read;
}

uint64_t FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// where: the path that is reached through a link, and how it was met.
void LogLinkMet(const std::string& where)
{
    LogFile::Line("a link (junction or symbolic link) below the install folder: " + where);
}

// Whether path, below the install folder, is reached through no link; logged when it is not.
bool ReachedWithoutLinks(const std::string& installFolder, const std::string& path)
{
    if (LinkGuard(AnsiToWide(installFolder)).Unlinked(AnsiToWide(path)))
        return true;
    LogLinkMet(path);
    return false;
}

// The clock of the download speed, in seconds.
double SecondsNow()
{
    return GetTickCount() / 1000.0;
}

// One line per attempt at an archive, for support to see how its download went.
void LogAttempt(const URLToFileReport& report, int attempt)
{
    char line[160];
    std::snprintf(line, sizeof line,
                  " attempt %d: HTTP %lu, HRESULT 0x%08lX, %llu bytes, resumed from %llu, %.1f s, ",
                  attempt, report.httpStatus, static_cast<unsigned long>(report.bindingResult),
                  static_cast<unsigned long long>(report.bytesReceived),
                  static_cast<unsigned long long>(report.resumedFrom), report.elapsedMs / 1000.0);
    std::string address = report.finalUrl.empty() ? report.url : report.finalUrl;
    LogFile::Line("archive " + report.tag + " " + address + line +
                  (report.ok ? "complete" : "failed"));
}

void LogChecksumMismatch(const FileEntry& entry, const WorkerTaskThread::FileDigests& actual)
{
    std::string line = "archive " + entry.name + " does not match: MD5 expected " + entry.md5 +
                       ", got " + actual.md5;
    if (!entry.sha256.empty())
        line += ", SHA-256 expected " + entry.sha256 + ", got " + actual.sha256;
    LogFile::Line(line);
}

// The shortcut of link, made or skipped, as the log tells; true when it was made.
bool MakeShortcut(const LinkEntry& link, const std::string& folder)
{
    // An unknown special folder has no path; the link would land in the drive's root.
    char folderPath[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(nullptr, folderPath, link.folder, FALSE) || !folderPath[0]) {
        LogFile::Printf("shortcut %s skipped: no special folder %d", link.name.c_str(),
                        link.folder);
        return false;
    }
    std::string linkPath = std::string(folderPath) + "\\" + link.name + ".lnk";
    // A link that cannot be saved does not fail the installation: the files are in place, the
    // final screen starts the lobby, and the other links are still made.
    // An absolute target (with ":") is used as written, with no working folder.
    bool absolute = link.target.find(':') != std::string::npos;
    bool made = absolute ? CreateShortcut(link.target, std::string(), linkPath)
                         : CreateShortcut(folder + "\\" + link.target, folder, linkPath);
    LogFile::Line((made ? "shortcut created: " : "shortcut could not be saved: ") + linkPath);
    return made;
}

void WriteLobbyValue(const std::string& lobbyConfig, const char* key, const std::string& value)
{
    bool written = WritePrivateProfileStringA("UserData", key, value.c_str(), lobbyConfig.c_str());
    LogFile::Printf("%s [UserData] %s=%s%s", lobbyConfig.c_str(), key, value.c_str(),
                    written ? "" : " could not be written");
}

// Archives of earlier releases that earlier runs downloaded and recorded: a new release names its
// archives anew, so without this the folder would grow with every update. Nothing else there is
// the installer's, and nothing is deleted through a link. named: the answer's archives.
void RemoveStaleDownloads(const std::string& installFolder, std::vector<FileEntry> named)
{
    std::vector<ManifestEntry> recorded;
    if (!ReadManifestFile(installFolder, recorded))
        return;
    for (FileEntry& file : named)
        file.name = AnsiToUtf8(file.name);
    for (const std::string& stale : StaleDownloads(recorded, named)) {
        const std::string path = WideToAnsi(PathInFolder(installFolder, stale));
        if (ReachedWithoutLinks(installFolder, path) && DeleteFileA(path.c_str()))
            LogFile::Line("removed the earlier download " + Utf8ToAnsi(stale));
    }
}

// What happened since the last step, recorded by the listeners, the background jobs' checks and
// the answers to the questions, taken in order at the next step. Shared with the answers, which
// may come after the installation has gone (a box still open when the user stopped it).
using InstallEventQueue = std::deque<InstallEvent>;

// The continuation data of Handle_InstallProcess: InstallDecisions and the means to carry out its
// commands.
class InstallProcessData : public Continuation_Data {
public:
    // A stop from outside (the record marked finished) reaches the decisions as the data goes.
    ~InstallProcessData() override
    {
        if (decisions && !Ended())
            decisions->Take(Event(InstallEventKind::STOPPED));
        StopListening();
    }

    void Attach(ContinuationRecord& owner, const InstallInputs& given)
    {
        record = &owner;
        inputs = given;
        decisions.emplace(installState, inputs.runningLobby, inputs.retryBaseMs);
        ceiling = ArchiveCeilingFromMiB(Lookup(*inputs.lookup, "App", kArchiveCeilingKey, ""));
        if (HWND window = inputs.stepWindow) {
            auto takeStep = [window] { PostMessageA(window, kInstallStepMessage, 0, 0); };
            checksums.SetOnFinished(takeStep);
            extraction.SetOnFinished(takeStep);
            recording.SetOnFinished(takeStep);
        }
        StartListening();
        Record(FoldersMadeEvent());
    }

    // One step: what happened since the last one, then the tick, each fed to the decisions and
    // their commands carried out, until nothing is left to take.
    void Step()
    {
        do
            CollectFinishedWork();
        while (TakeEvents() && !Ended());
        InstallEvent tick = Event(InstallEventKind::TICK);
        tick.now = SecondsNow();
        if (extraction.Busy()) {
            tick.entriesWritten = extraction.EntriesWritten();
            tick.entryCount = extraction.EntryCount();
        }
        Record(tick);
        TakeEvents();
    }

    bool Ended() const { return decisions->Stage() == InstallStage::ENDED; }

    InstallWaitPoint WaitPoint() const
    {
        switch (decisions->Stage()) {
        case InstallStage::CHECKSUMS: return WAIT_CHECKSUMS;
        case InstallStage::DOWNLOADING: return WAIT_DOWNLOADS;
        case InstallStage::EXTRACTING: return WAIT_EXTRACTING;
        case InstallStage::FINISHING: return WAIT_FINISH;
        default: return WAIT_CONFIG;
        }
    }

private:
    static InstallEvent Event(InstallEventKind kind, bool yes = false, size_t archive = 0)
    {
        InstallEvent event;
        event.kind = kind;
        event.yes = yes;
        event.archive = archive;
        return event;
    }

    void Record(InstallEvent event) { events->push_back(std::move(event)); }

    // Feeds the recorded events to the decisions, carrying out their commands, which may record
    // further events; false when there were none.
    bool TakeEvents()
    {
        bool took = !events->empty();
        while (!events->empty()) {
            InstallEvent event = std::move(events->front());
            events->pop_front();
            for (const InstallCommand& command : decisions->Take(event))
                Carry(command);
        }
        return took;
    }

    // The install and download folders, made where missing; whether they may be installed into.
    InstallEvent FoldersMadeEvent()
    {
        const std::string& installFolder = inputs.installFolder;
        LogFile::Line("install folder: " + installFolder);
        // Without a folder every path would be relative: the current folder and its drive's root.
        if (installFolder.empty())
            return Event(InstallEventKind::FOLDERS_MADE, false);
        // Installing over another product would merge the two and let one's removal take both.
        std::string other = OtherProductIn(installFolder);
        if (!other.empty()) {
            LogFile::Line("the folder belongs to " + other);
            return Event(InstallEventKind::FOLDERS_MADE, false);
        }
        std::string folder = DownloadFolder(installFolder);
        createdInstallFolder = IsMissingOrEmptyFolder(installFolder);
        createdDownloadFolder = !IsFolder(folder);
        if (CreateInstallFolder(installFolder))
            CreateDirectoryPath(folder);
        bool made = IsFolder(folder) && ReachedWithoutLinks(installFolder, folder);
        return Event(InstallEventKind::FOLDERS_MADE, made);
    }

    // The work the decisions wait for that has finished since the last step, as events.
    void CollectFinishedWork()
    {
        switch (decisions->Stage()) {
        case InstallStage::CONFIG: return CollectConfigAnswer();
        case InstallStage::CHECKSUMS: return CollectChecksums();
        case InstallStage::FINISHING: return CollectRecord();
        default: break;
        }
        while (!finished.empty()) {
            Record(DownloadFinishedEvent(finished.front().archive, finished.front().report));
            finished.pop_front();
        }
        CollectDueRetries();
        if (decisions->Extracting())
            CollectExtraction();
    }

    void CollectConfigAnswer()
    {
        if (!configResult || decisions->Asking())
            return;
        const InstallConfigResult result = *configResult;
        configResult.reset();
        if (result.error) {
            InstallEvent failed = Event(InstallEventKind::CONFIG_FAILED);
            failed.error = *result.error;
            return Record(failed);
        }
        IndexArchives();
        InstallEvent answered = Event(InstallEventKind::CONFIG_ANSWERED);
        answered.releaseAllowed =
            ReleaseMayBeInstalled(inputs.installFolder, *inputs.lookup, installState);
        answered.pathsUnlinked = answered.releaseAllowed && DownloadPathsUnlinked();
        Record(answered);
    }

    // The archives already on disk are read on a thread of their own meanwhile.
    void CollectChecksums()
    {
        if (!checksums.Run(inputs.installFolder, installState.files))
            return;
        InstallEvent read = Event(InstallEventKind::CHECKSUMS_READ);
        for (const FileEntry& entry : installState.files)
            read.sizes.push_back(
                entry.done ? FileSize(DownloadPath(inputs.installFolder, entry.name)) : 0);
        Record(read);
    }

    void CollectExtraction()
    {
        size_t archive = decisions->ExtractingArchive();
        InstallEvent extracted = Event(InstallEventKind::EXTRACTION_FINISHED, false, archive);
        const FileEntry& entry = installState.files[archive];
        if (!extraction.Run(inputs.installFolder, entry, ceiling, &written, extracted.result))
            return;
        LogFile::Printf("extracted %s: result %d",
                        DownloadPath(inputs.installFolder, entry.name).c_str(),
                        ExtractResultNumber(extracted.result));
        if (extracted.result == EXTRACT_THROUGH_LINK)
            LogLinkMet(inputs.installFolder + ", met extracting " + entry.name);
        extracted.overCeiling = extraction.OverCeiling();
        Record(extracted);
    }

    void CollectRecord()
    {
        if (!recording.Busy() || !recording.Finished())
            return;
        recording.Collect();
        Record(Event(InstallEventKind::RECORD_WRITTEN, true));
    }

    // Frame tick: the archives whose wait is over.
    void CollectDueRetries()
    {
        ULONGLONG now = GetTickCount64();
        for (auto it = waitingRetries.begin(); it != waitingRetries.end();) {
            if (it->dueTick > now) {
                ++it;
                continue;
            }
            Record(Event(InstallEventKind::RETRY_DUE, false, it->archive));
            it = waitingRetries.erase(it);
        }
    }

    // A finished download with what its bytes say, logged for support to see how it went.
    InstallEvent DownloadFinishedEvent(size_t archive, const URLToFileReport& report)
    {
        const FileEntry& entry = installState.files[archive];
        LogAttempt(report, entry.retries + 1);
        InstallEvent event = Event(InstallEventKind::DOWNLOAD_FINISHED, report.ok, archive);
        event.httpStatus = report.httpStatus;
        event.retryAfterSeconds = report.retryAfterSeconds;
        if (report.ok) {
            WorkerTaskThread::FileDigests digests = DownloadDigests(report, entry);
            event.matched = MatchesDigests(digests, entry);
            if (!event.matched)
                LogChecksumMismatch(entry, digests);
        }
        return event;
    }

    void Carry(const InstallCommand& command)
    {
        switch (command.kind) {
        case InstallCommandKind::REQUEST_CONFIG: return RequestConfig();
        case InstallCommandKind::READ_CHECKSUMS: return CollectChecksums();
        case InstallCommandKind::DOWNLOAD:
            return Download(command.archive, command.address, command.useCache);
        case InstallCommandKind::DISCARD_DOWNLOAD: return DiscardDownload(command.archive);
        case InstallCommandKind::RETRY_LATER: return RetryLater(command.archive, command.delayMs);
        case InstallCommandKind::ASK_RETRY: return AskRetry(command.error);
        case InstallCommandKind::CHECK_LOBBY:
            return Record(Event(InstallEventKind::LOBBY_CHECKED, LobbyRuns(installState)));
        case InstallCommandKind::ASK_CLOSE_LOBBY:
            return inputs.screens->AskToCloseLobby(AnswerAs(InstallEventKind::LOBBY_ANSWERED));
        case InstallCommandKind::CLOSE_LOBBY:
            EndRunningLobby(installState);
            return Record(Event(InstallEventKind::LOBBY_CHECKED, LobbyRuns(installState)));
        case InstallCommandKind::EXTRACT: return CollectExtraction();
        case InstallCommandKind::DELETE_ARCHIVE: return DeleteRefusedArchive(command.archive);
        case InstallCommandKind::WRITE_RECORD: return WriteRecord();
        case InstallCommandKind::SHOW_PROGRESS:
            inputs.screens->SetInstallProgress(command.percent);
            if (!command.text.empty())
                inputs.screens->SetInstallStatus(command.text);
            return;
        case InstallCommandKind::LOG: return LogFile::Line(command.text);
        case InstallCommandKind::QUIT: return Quit(command.error, command.told);
        case InstallCommandKind::SHOW_FINAL_SCREEN: return inputs.screens->ShowFinalScreen();
        }
    }

    // The answer to a question, recorded for the next step, which is asked for at once.
    std::function<void(bool)> AnswerAs(InstallEventKind kind) const
    {
        std::weak_ptr<InstallEventQueue> queue = events;
        HWND window = inputs.stepWindow;
        return [queue, window, kind](bool yes) {
            std::shared_ptr<InstallEventQueue> events = queue.lock();
            if (!events)
                return;
            events->push_back(Event(kind, yes));
            if (window)
                PostMessageA(window, kInstallStepMessage, 0, 0);
        };
    }

    void AskRetry(const InstallError& error)
    {
        const std::string message = InstallErrorMessage(error);
        LogFile::Line(message);
        inputs.screens->OfferRetry(message, AnswerAs(InstallEventKind::RETRY_ANSWERED));
    }

    // Logs the failure, marks the installation finished, then lets the screens quit with its
    // code and, unless the user was told already (a retry declined), its message.
    void Quit(const InstallError& error, bool told)
    {
        const std::string message = told ? std::string() : InstallErrorMessage(error);
        if (!message.empty())
            LogFile::Line("installation failed: " + message);
        record->resumePoint = ContinuationRecord::kFinished;
        inputs.screens->QuitWithMessage(message, InstallErrorExitCode(error));
    }

    // Asks for the install configuration; the completion keeps what became of it (the answer is
    // in installState by then) for the next step: it runs while the reports are handed round. A
    // request the pool refuses fails at once, taken like every failure of the request.
    void RequestConfig()
    {
        configRequest =
            FetchInstallConfig(*inputs.lookup, [this](const InstallConfigResult& result) {
                if (!result.stopped)
                    configResult = result;
            });
    }

    // The completion keeps the report for the next step, as above. A download the worker pool
    // cannot take is a failed attempt, so that the installation never waits for a report that
    // cannot come.
    void Download(size_t archive, const std::string& address, bool useCache)
    {
        const std::string& name = installState.files[archive].name;
        downloads[archive] = WorkerTaskThread::RequestURLToFile(
            address, DownloadPath(inputs.installFolder, name), name,
            [this, archive](const URLToFileReport& report) {
                if (!report.stopped)
                    finished.push_back({archive, report});
            },
            std::string(), WorkerTaskThread::HeaderMap(), useCache);
    }

    void DiscardDownload(size_t archive)
    {
        const std::string path =
            DownloadPath(inputs.installFolder, installState.files[archive].name);
        DeleteFileA(path.c_str());
        WorkerTaskThread::DiscardPartialDownload(path);
    }

    void RetryLater(size_t archive, uint32_t delayMs)
    {
        waitingRetries.push_back({archive, GetTickCount64() + delayMs});
    }

    void DeleteRefusedArchive(size_t archive)
    {
        const std::string& name = installState.files[archive].name;
        if (DeleteFileA(DownloadPath(inputs.installFolder, name).c_str()))
            LogFile::Line("deleted the refused archive " + name);
    }

    // The shortcuts and the lobby's values, then the clean-up of the download folder by the
    // earlier record and the record the removal reads, on a thread of its own (for tens of
    // thousands of files the manifest and the size of the folder take a while).
    void WriteRecord()
    {
        const std::string& folder = inputs.installFolder;
        const std::string lobbyConfig = LobbyConfigPath(folder);
        if (!ReachedWithoutLinks(folder, lobbyConfig))
            return Record(Event(InstallEventKind::RECORD_WRITTEN, false));
        std::vector<LinkEntry> madeLinks;
        for (const LinkEntry& link : installState.links) {
            if (MakeShortcut(link, folder))
                madeLinks.push_back(link);
        }
        WriteLobbyValue(lobbyConfig, "InstallSourceType", inputs.lookup->sourceType);
        WriteLobbyValue(lobbyConfig, "InstallSourceID", inputs.lookup->sourceId);
        const TaggedConfig& lookup = *inputs.lookup;
        InstallRecordInputs recorded{folder,
                                     Lookup(lookup, "App", "caption", ""),
                                     Lookup(lookup, "App", "version", ""),
                                     Lookup(lookup, "App", "publisher", ""),
                                     &written,
                                     std::move(madeLinks),
                                     createdInstallFolder,
                                     createdDownloadFolder,
                                     installState.files,
                                     installState.homepage,
                                     installState.release.release};
        recording.Start([recorded] {
            RemoveStaleDownloads(recorded.installFolder, recorded.archives);
            RemoveObsoleteFiles(recorded);
            RecordInstallation(recorded);
            return 0;
        });
        CollectRecord();
    }

    // Whether no archive's path in the download folder, nor its part's, is a link: they are read,
    // written and renamed, which a link planted in their place would lead elsewhere. The folder
    // is checked once, then only each name in it: for thousands of archives every check counts.
    bool DownloadPathsUnlinked() const
    {
        const std::string& installFolder = inputs.installFolder;
        const std::string folder = DownloadFolder(installFolder);
        const LinkGuard guard(AnsiToWide(installFolder));
        if (!guard.Unlinked(AnsiToWide(folder))) {
            LogLinkMet(folder);
            return false;
        }
        for (const FileEntry& entry : installState.files) {
            std::string part = WorkerTaskThread::PartPath(entry.name);
            for (const std::string& name : {entry.name, part, part + ".etag"}) {
                if (!guard.UnlinkedIn(AnsiToWide(folder), AnsiToWide(name))) {
                    LogLinkMet(folder + name);
                    return false;
                }
            }
        }
        return true;
    }

    // The answer's archives by name, which the progress reports carry (the first of two with
    // one name), and a request handle for each.
    void IndexArchives()
    {
        archives.clear();
        for (size_t i = 0; i < installState.files.size(); ++i)
            archives.emplace(installState.files[i].name, i);
        downloads.clear();
        downloads.resize(installState.files.size());
    }

    void StartListening()
    {
        if (URLToFileProgress)
            URLToFileProgress->Add(ProgressListener());
    }

    void StopListening()
    {
        if (URLToFileProgress)
            URLToFileProgress->Remove(ProgressListener());
    }

    // Listener of URLToFileProgress.
    void OnFileProgress(const WorkerTaskThread::TransferProgress& report)
    {
        auto found = archives.find(report.tag);
        if (found == archives.end())
            return;
        InstallEvent progress = Event(InstallEventKind::DOWNLOAD_PROGRESS, false, found->second);
        progress.received = report.received;
        progress.total = report.total;
        progress.now = SecondsNow();
        Record(progress);
    }

    URLToFileProgressList::DelegateType ProgressListener()
    {
        return URLToFileProgressList::DelegateType::FromMethod<InstallProcessData,
                                                               &InstallProcessData::OnFileProgress>(
            this);
    }

    struct PendingRetry {
        size_t archive = 0;
        ULONGLONG dueTick = 0;
    };

    struct FinishedDownload {
        size_t archive = 0;
        URLToFileReport report;
    };

    ContinuationRecord* record = nullptr;
    InstallInputs inputs;
    std::optional<InstallDecisions> decisions; // from Attach on
    std::shared_ptr<InstallEventQueue> events = std::make_shared<InstallEventQueue>();
    std::deque<FinishedDownload> finished;           // download reports not yet taken, as they came
    std::optional<InstallConfigResult> configResult; // of the configuration request, not yet taken
    std::unordered_map<std::string, size_t> archives; // index in installState.files by name
    // After what their completions write into: the requests under way, one per archive at most.
    WorkerTaskThread::URLRequest configRequest;
    std::vector<WorkerTaskThread::URLRequest> downloads;
    std::vector<PendingRetry> waitingRetries; // failed archives waiting for their next attempt
    uint64_t ceiling = 0;                     // the embedded configuration's, per archive
    // For the manifest: what the installation wrote and which of its folders it created.
    WrittenNames written;
    bool createdInstallFolder = false;
    bool createdDownloadFolder = false;
    ArchiveChecksumJob checksums; // of the archives already on disk, before the downloads
    ExtractionJob extraction;     // of the archive being extracted
    BackgroundJob recording;      // of what the installation wrote, for its removal
};

} // namespace

void Handle_InstallProcess(ContinuationRecord& record, const InstallInputs& inputs)
{
    auto* data = record.Resume<InstallProcessData>();
    if (!data)
        return;
    if (record.resumePoint == ContinuationRecord::kNotStarted) {
        installState.phase = PHASE_STARTED;
        data->Attach(record, inputs);
    }
    data->Step();
    if (data->Ended())
        return record.Finish();
    record.Wait(data->WaitPoint());
}
