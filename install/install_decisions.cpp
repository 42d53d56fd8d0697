#include "install/install_decisions.h"

#include "install/archive_mirrors.h"
#include "install/archive_result.h"
#include "install/retry_backoff.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int kConfigRequestedPercent = 3;
constexpr int kConfigReceivedPercent = 5;
constexpr int kDownloadedPercent = 80;
constexpr int kDonePercent = 100;
constexpr int kMaxRetries = 5;
// Closing without asking is tried this often before the lobby counts as kept: nobody can give
// up on a process that will not end.
constexpr int kUnaskedCloseAttempts = 10;

// Followed by the name of the archive being extracted.
const char kExtractingText[] = "正在解压 ";

InstallCommand Command(InstallCommandKind kind, size_t archive = 0)
{
    InstallCommand command;
    command.kind = kind;
    command.archive = archive;
    return command;
}

} // namespace

InstallDecisions::InstallDecisions(InstallState& state, RunningLobbyPolicy policy,
                                   uint32_t retryBaseMs)
    : state_(state), policy_(policy), retryBaseMs_(retryBaseMs)
{
}

std::vector<InstallCommand> InstallDecisions::Take(const InstallEvent& event)
{
    out_.clear();
    if (stage_ == InstallStage::ENDED)
        return {};
    switch (event.kind) {
    case InstallEventKind::FOLDERS_MADE: FoldersMade(event.yes); break;
    case InstallEventKind::CONFIG_ANSWERED: ConfigAnswered(event); break;
    case InstallEventKind::CONFIG_FAILED: ConfigFailed(event.error); break;
    case InstallEventKind::CHECKSUMS_READ: ChecksumsRead(event.sizes); break;
    case InstallEventKind::DOWNLOAD_PROGRESS:
        if (event.archive < state_.files.size())
            downloads_.Update(state_.files[event.archive].name, event.received, event.total,
                              event.now);
        break;
    case InstallEventKind::DOWNLOAD_FINISHED: DownloadFinished(event); break;
    case InstallEventKind::RETRY_DUE:
        if (stage_ == InstallStage::DOWNLOADING && event.archive < state_.files.size())
            Download(event.archive, false);
        break;
    case InstallEventKind::RETRY_ANSWERED: RetryAnswered(event.yes); break;
    case InstallEventKind::LOBBY_CHECKED: LobbyChecked(event.yes); break;
    case InstallEventKind::LOBBY_ANSWERED: LobbyAnswered(event.yes); break;
    case InstallEventKind::EXTRACTION_FINISHED: ExtractionFinished(event); break;
    case InstallEventKind::RECORD_WRITTEN: RecordWritten(event.yes); break;
    case InstallEventKind::TICK: Tick(event); break;
    case InstallEventKind::STOPPED: stage_ = InstallStage::ENDED; break;
    }
    return std::move(out_);
}

void InstallDecisions::FoldersMade(bool made)
{
    if (stage_ != InstallStage::STARTING)
        return;
    if (!made)
        return Quit({InstallStep::FOLDER});
    Show(kConfigRequestedPercent);
    RequestConfig();
}

void InstallDecisions::RequestConfig()
{
    stage_ = InstallStage::CONFIG;
    state_.phase = PHASE_CONFIG_REQUESTED;
    Emit(Command(InstallCommandKind::REQUEST_CONFIG));
}

void InstallDecisions::ConfigAnswered(const InstallEvent& event)
{
    if (stage_ != InstallStage::CONFIG || Asking())
        return;
    if (SignedAnswerLacksSha256(state_) || !event.releaseAllowed)
        return Quit({InstallStep::ANSWER_CHECK});
    if (!event.pathsUnlinked)
        return Quit({InstallStep::FOLDER});
    stage_ = InstallStage::CHECKSUMS;
    Emit(Command(InstallCommandKind::READ_CHECKSUMS));
}

// A failed connection may be tried again; every other refusal ends the installation.
void InstallDecisions::ConfigFailed(const InstallError& error)
{
    if (stage_ != InstallStage::CONFIG || Asking())
        return;
    if (error.step != InstallStep::CONNECTION)
        return Quit(error);
    question_ = Question::CONFIG_RETRY;
    configError_ = error;
    InstallCommand ask = Command(InstallCommandKind::ASK_RETRY);
    ask.error = error;
    Emit(std::move(ask));
}

void InstallDecisions::ChecksumsRead(const std::vector<uint64_t>& sizes)
{
    if (stage_ != InstallStage::CHECKSUMS)
        return;
    Show(kConfigReceivedPercent);
    downloadPercent_ = kConfigReceivedPercent;
    size_t count = state_.files.size();
    progress_ = kDownloadedPercent;
    // With nothing to extract the step is never used.
    step_ = count ? (kDonePercent - kDownloadedPercent) / static_cast<int>(count) : 0;
    stage_ = InstallStage::DOWNLOADING;
    state_.phase = PHASE_DOWNLOADING;
    state_.remaining = 0;
    for (size_t i = 0; i < count; ++i) {
        FileEntry& entry = state_.files[i];
        entry.retries = 0;
        if (entry.done) {
            Log(entry.name + ": already downloaded, checksums match");
            downloads_.AddPresent(entry.name, i < sizes.size() ? sizes[i] : 0);
            continue;
        }
        downloads_.AddPending(entry.name);
        state_.remaining += 1;
        Log(entry.name + ": downloading " + ArchiveAddress(state_, entry));
        Download(i, true);
    }
    if (state_.remaining < 1)
        return DownloadsComplete();
    ExtractNext();
}

void InstallDecisions::Download(size_t archive, bool useCache)
{
    InstallCommand download = Command(InstallCommandKind::DOWNLOAD, archive);
    download.address = ArchiveAddress(state_, state_.files[archive]);
    download.useCache = useCache;
    Emit(std::move(download));
}

// Verifies the archive, or tries the next address, or schedules its retry (without the cache)
// after the wait the failure calls for, or gives up; counts down.
void InstallDecisions::DownloadFinished(const InstallEvent& event)
{
    if (stage_ != InstallStage::DOWNLOADING || event.archive >= state_.files.size())
        return;
    FileEntry& entry = state_.files[event.archive];
    if (entry.done)
        return;
    if (event.yes && event.matched) {
        entry.done = true;
        entry.downloaded = true;
        downloads_.Complete(entry.name);
        state_.remaining -= 1;
        if (state_.remaining < 1)
            return DownloadsComplete();
        return ExtractNext();
    }
    // A download that does not match is kept nowhere, neither to be taken for the archive nor to
    // be continued by the retry, which starts from the first byte. An interrupted one keeps its
    // part, which the retry continues.
    if (event.yes)
        Emit(Command(InstallCommandKind::DISCARD_DOWNLOAD, event.archive));
    // An attempt counts once every address has failed it.
    if (MoveToNextMirror(state_, entry)) {
        Log("archive " + entry.name + ": trying the next address " + ArchiveAddress(state_, entry));
        return Download(event.archive, entry.retries == 0);
    }
    if (entry.retries++ >= kMaxRetries)
        return GiveUp(event.archive);
    InstallCommand retry = Command(InstallCommandKind::RETRY_LATER, event.archive);
    retry.delayMs = NextAttemptDelayMs(entry.retries, {event.httpStatus, event.retryAfterSeconds},
                                       retryBaseMs_);
    Log("archive " + entry.name + ": next attempt in " + std::to_string(retry.delayMs) + " ms");
    Emit(std::move(retry));
}

// The automatic retries of the archive are spent: the user may start them afresh, else the
// installation ends. Whatever part of the archive a transfer kept stays for the next one.
void InstallDecisions::GiveUp(size_t archive)
{
    const FileEntry& entry = state_.files[archive];
    Log(entry.name + ": no good download after " + std::to_string(entry.retries) + " attempts");
    givenUp_.push_back(archive);
    AskWaitingQuestion();
}

// One question at a time: the running lobby's first, then the archives given up on.
void InstallDecisions::AskWaitingQuestion()
{
    if (Asking())
        return;
    if (lobbyQuestionWaiting_) {
        lobbyQuestionWaiting_ = false;
        question_ = Question::CLOSE_LOBBY;
        return Emit(Command(InstallCommandKind::ASK_CLOSE_LOBBY));
    }
    if (givenUp_.empty())
        return;
    question_ = Question::DOWNLOAD_RETRY;
    InstallCommand ask = Command(InstallCommandKind::ASK_RETRY, givenUp_.front());
    ask.error = {InstallStep::DOWNLOAD, 0, state_.files[givenUp_.front()].name};
    Emit(std::move(ask));
}

void InstallDecisions::RetryAnswered(bool retry)
{
    const Question asked = question_;
    if (asked != Question::CONFIG_RETRY && asked != Question::DOWNLOAD_RETRY)
        return;
    question_ = Question::NONE;
    Log(retry ? "retry chosen" : "retry declined");
    if (asked == Question::CONFIG_RETRY)
        return retry ? RequestConfig() : Quit(configError_, true);
    size_t archive = givenUp_.front();
    givenUp_.pop_front();
    if (!retry)
        return Quit({InstallStep::DOWNLOAD, 0, state_.files[archive].name}, true);
    state_.files[archive].retries = 0;
    Download(archive, false);
    AskWaitingQuestion();
    ExtractNext();
}

// Extracts the archives in the answer's order (a later one may hold files of an earlier one),
// one at a time, each started the moment the one before ends, and while downloads go on only
// those already verified. The first one waits until no lobby runs: its files would be locked,
// or replaced under it.
void InstallDecisions::ExtractNext()
{
    if (extracting_ || Asking() || stage_ == InstallStage::ENDED)
        return;
    if (next_ == state_.files.size()) {
        if (!downloadsComplete_)
            return;
        stage_ = InstallStage::FINISHING;
        state_.phase = PHASE_EXTRACTED;
        Show(kDonePercent);
        Emit(Command(InstallCommandKind::WRITE_RECORD));
        return;
    }
    if (!state_.files[next_].done)
        return;
    if (!lobbyCleared_) {
        if (!checkingLobby_) {
            checkingLobby_ = true;
            Emit(Command(InstallCommandKind::CHECK_LOBBY));
        }
        return;
    }
    extracting_ = true;
    entriesWritten_ = 0;
    entryCount_ = 0;
    if (downloadsComplete_)
        ShowExtracting();
    Emit(Command(InstallCommandKind::EXTRACT, next_));
}

void InstallDecisions::LobbyChecked(bool running)
{
    if (!checkingLobby_ || question_ == Question::CLOSE_LOBBY)
        return;
    if (!running) {
        checkingLobby_ = false;
        lobbyCleared_ = true;
        return ExtractNext();
    }
    switch (policy_) {
    case RunningLobbyPolicy::ASK_USER: lobbyQuestionWaiting_ = true; return AskWaitingQuestion();
    case RunningLobbyPolicy::CLOSE:
        if (closeAttempts_++ < kUnaskedCloseAttempts)
            return Emit(Command(InstallCommandKind::CLOSE_LOBBY));
        break;
    case RunningLobbyPolicy::KEEP: break;
    }
    KeepLobby();
}

void InstallDecisions::LobbyAnswered(bool close)
{
    if (question_ != Question::CLOSE_LOBBY)
        return;
    question_ = Question::NONE;
    if (!close)
        return KeepLobby();
    Emit(Command(InstallCommandKind::CLOSE_LOBBY));
    AskWaitingQuestion();
}

void InstallDecisions::KeepLobby()
{
    Log("a running lobby was not closed");
    Quit({InstallStep::RUNNING_LOBBY});
}

void InstallDecisions::ExtractionFinished(const InstallEvent& event)
{
    if (!extracting_ || event.archive != next_)
        return;
    extracting_ = false;
    const std::string& name = state_.files[next_].name;
    if (event.result == EXTRACT_THROUGH_LINK)
        return Quit({InstallStep::FOLDER});
    if (event.result != EXTRACT_OK) {
        // An archive at fault (bad data or names, sizes over the ceiling) is fetched again next
        // time, never taken as downloaded: it may have been damaged on the way or on the disk,
        // or be replaced on the server meanwhile. One that could not be written out (a locked
        // file, too little room) stays: it is the right archive.
        if (IsArchiveFault(event.result) || event.overCeiling)
            Emit(Command(InstallCommandKind::DELETE_ARCHIVE, next_));
        return Quit({InstallStep::EXTRACTION, event.result, name});
    }
    progress_ += step_;
    entriesWritten_ = 0;
    entryCount_ = 0;
    if (downloadsComplete_)
        Show(progress_);
    next_ += 1;
    ExtractNext();
}

void InstallDecisions::DownloadsComplete()
{
    downloadsComplete_ = true;
    stage_ = InstallStage::EXTRACTING;
    state_.phase = PHASE_DOWNLOADS_COMPLETE;
    Show(kDownloadedPercent);
    state_.phase = PHASE_EXTRACTING;
    if (extracting_)
        ShowExtracting();
    ExtractNext();
}

// The bar with the share the extraction under way has reached, so that it never steps back, and
// the archive's name.
void InstallDecisions::ShowExtracting()
{
    Show(progress_ + ExtractionShare(), kExtractingText + state_.files[next_].name);
}

int InstallDecisions::ExtractionShare() const
{
    if (!extracting_ || entryCount_ == 0)
        return 0;
    return static_cast<int>(int64_t{step_} * std::min(entriesWritten_, entryCount_) / entryCount_);
}

// The download share of the bar moves with the bytes, and never back: not for a download started
// again, nor when the last sizes become known and the weighing turns to bytes. Once everything is
// downloaded the extraction's share moves entry by entry.
void InstallDecisions::Tick(const InstallEvent& event)
{
    if (stage_ == InstallStage::DOWNLOADING) {
        int share = kDownloadedPercent - kConfigReceivedPercent;
        int percent = kConfigReceivedPercent + static_cast<int>(share * downloads_.Fraction());
        downloadPercent_ = std::max(downloadPercent_, percent);
        Show(downloadPercent_, downloads_.Text(event.now));
        return;
    }
    if (stage_ != InstallStage::EXTRACTING || !extracting_)
        return;
    entriesWritten_ = std::max(entriesWritten_, event.entriesWritten);
    entryCount_ = event.entryCount;
    ShowExtracting();
}

void InstallDecisions::RecordWritten(bool written)
{
    if (stage_ != InstallStage::FINISHING)
        return;
    if (!written)
        return Quit({InstallStep::FOLDER});
    Log("installation completed");
    stage_ = InstallStage::ENDED;
    Emit(Command(InstallCommandKind::SHOW_FINAL_SCREEN));
}

void InstallDecisions::Quit(const InstallError& error, bool told)
{
    stage_ = InstallStage::ENDED;
    InstallCommand quit = Command(InstallCommandKind::QUIT);
    quit.error = error;
    quit.told = told;
    Emit(std::move(quit));
}

void InstallDecisions::Show(int percent, const std::string& text)
{
    InstallCommand show = Command(InstallCommandKind::SHOW_PROGRESS);
    show.percent = percent;
    show.text = text;
    Emit(std::move(show));
}

void InstallDecisions::Log(const std::string& text)
{
    InstallCommand log = Command(InstallCommandKind::LOG);
    log.text = text;
    Emit(std::move(log));
}
