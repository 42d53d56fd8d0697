// What the installation decides, apart from how it is carried out: fed what happened (the
// configuration answered, a download finished, the user answered a question...), it answers with
// what to do next (download this archive from that address, extract that one, ask to close the
// lobby, show this percent, end with that failure). It decides what is downloaded, retried from
// which address after which wait, skipped and extracted, when the running lobby is asked about
// (before the first extraction), what the progress screen shows and how the installation fails.
// No system call: the Windows side turns the commands into downloads, files and boxes and what
// comes of them back into events. One thread.
#pragma once

#include "install/download_progress.h"
#include "install/install_failure.h"
#include "install/install_state.h"
#include "install/running_lobby_policy.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

enum class InstallEventKind {
    FOLDERS_MADE,        // yes: the install and download folders exist with no link below
    CONFIG_ANSWERED,     // the state holds the answer; see releaseAllowed and pathsUnlinked
    CONFIG_FAILED,       // error: why the configuration request failed
    CHECKSUMS_READ,      // each archive's done says whether its copy on disk matched; sizes
    DOWNLOAD_PROGRESS,   // archive: received of total bytes so far, at now
    DOWNLOAD_FINISHED,   // archive: yes when it arrived whole, matched when its digests did
    RETRY_DUE,           // archive: the wait before its next attempt is over
    RETRY_ANSWERED,      // yes: the user asked to try again
    LOBBY_CHECKED,       // yes: a lobby runs
    LOBBY_ANSWERED,      // yes: the user agreed to close it
    EXTRACTION_FINISHED, // archive: its result code, overCeiling
    RECORD_WRITTEN,      // yes: the shortcuts, the lobby's values and the record are written
    TICK,                // now; entriesWritten of entryCount of the extraction under way
    STOPPED,             // the user stopped the installation
};

struct InstallEvent {
    InstallEventKind kind = InstallEventKind::TICK;
    size_t archive = 0;             // index into the state's files
    bool yes = false;               // see InstallEventKind
    bool matched = false;           // DOWNLOAD_FINISHED: its digests are the answer's
    unsigned long httpStatus = 0;   // DOWNLOAD_FINISHED: of the last answer; 0 when none came
    int64_t retryAfterSeconds = -1; // DOWNLOAD_FINISHED: its Retry-After; negative without one
    uint64_t received = 0;          // DOWNLOAD_PROGRESS
    int64_t total = 0;              // DOWNLOAD_PROGRESS: WorkerTaskThread::kUnknownTotal if unknown
    double now = 0;                 // DOWNLOAD_PROGRESS, TICK: seconds
    bool releaseAllowed = true;     // CONFIG_ANSWERED: the installed release allows the answer's
    bool pathsUnlinked = true;      // CONFIG_ANSWERED: no download path is a link
    InstallError error;             // CONFIG_FAILED
    int result = 0;                 // EXTRACTION_FINISHED: the extraction's ExtractResult
    bool overCeiling = false;       // EXTRACTION_FINISHED: refused for its declared size
    uint32_t entriesWritten = 0;    // TICK
    uint32_t entryCount = 0;        // TICK: 0 when no extraction is under way
    std::vector<uint64_t> sizes;    // CHECKSUMS_READ: each archive's size on disk
};

enum class InstallCommandKind {
    REQUEST_CONFIG,
    READ_CHECKSUMS,   // of every archive's copy on disk
    DOWNLOAD,         // archive from address, useCache
    DISCARD_DOWNLOAD, // archive: a download that did not match, and its part
    RETRY_LATER,      // archive, after delayMs
    ASK_RETRY,        // error: the step that failed may be tried again
    CHECK_LOBBY,      // whether a lobby runs
    ASK_CLOSE_LOBBY,  // whether the running lobby may be closed
    CLOSE_LOBBY,      // end the running lobby, then check again
    EXTRACT,          // archive
    DELETE_ARCHIVE,   // archive: refused by its extraction, so that the next run fetches it anew
    WRITE_RECORD,     // the shortcuts, the lobby's values and the record for removal
    SHOW_PROGRESS,    // percent, and text unless it is empty
    LOG,              // text
    QUIT,             // error, told: the user saw it already (a retry declined)
    SHOW_FINAL_SCREEN,
};

struct InstallCommand {
    InstallCommandKind kind = InstallCommandKind::LOG;
    size_t archive = 0;
    std::string address;
    bool useCache = false;
    uint32_t delayMs = 0;
    int percent = 0;
    std::string text;
    InstallError error;
    bool told = false;
};

// Where the installation is; the Windows side looks for the facts each stage waits for.
enum class InstallStage {
    STARTING,    // the folders
    CONFIG,      // the configuration answer
    CHECKSUMS,   // the archives already on disk
    DOWNLOADING, // downloads outstanding; verified archives are extracted meanwhile
    EXTRACTING,  // every archive downloaded, the rest being extracted
    FINISHING,   // the record for removal being written
    ENDED,
};

class InstallDecisions {
public:
    // state: the archives, links and lobby names of the answer once it came; must outlive this.
    // retryBaseMs: the wait before an archive's first retry (retry_backoff.h).
    InstallDecisions(InstallState& state, RunningLobbyPolicy policy, uint32_t retryBaseMs);

    // What to do now that event happened; nothing once the installation ended.
    std::vector<InstallCommand> Take(const InstallEvent& event);

    InstallStage Stage() const { return stage_; }
    // A question is open: its answer is awaited.
    bool Asking() const { return question_ != Question::NONE; }
    // The archive being extracted, if extracting.
    bool Extracting() const { return extracting_; }
    size_t ExtractingArchive() const { return next_; }

private:
    void FoldersMade(bool made);
    void ConfigAnswered(const InstallEvent& event);
    void ConfigFailed(const InstallError& error);
    void ChecksumsRead(const std::vector<uint64_t>& sizes);
    void DownloadFinished(const InstallEvent& event);
    void RetryAnswered(bool retry);
    void LobbyChecked(bool running);
    void LobbyAnswered(bool close);
    void KeepLobby();
    void ExtractionFinished(const InstallEvent& event);
    void RecordWritten(bool written);
    void Tick(const InstallEvent& event);

    void RequestConfig();
    void Download(size_t archive, bool useCache);
    void GiveUp(size_t archive);
    void AskWaitingQuestion();
    void DownloadsComplete();
    void ExtractNext();
    void ShowExtracting();
    int ExtractionShare() const;
    void Quit(const InstallError& error, bool told = false);
    void Show(int percent, const std::string& text = std::string());
    void Log(const std::string& text);
    void Emit(InstallCommand command) { out_.push_back(std::move(command)); }

    InstallState& state_;
    RunningLobbyPolicy policy_;
    uint32_t retryBaseMs_;
    InstallStage stage_ = InstallStage::STARTING;
    std::vector<InstallCommand> out_;

    enum class Question { NONE, CONFIG_RETRY, DOWNLOAD_RETRY, CLOSE_LOBBY };
    Question question_ = Question::NONE; // the one open, whose answer is awaited
    InstallError configError_;           // of the open configuration question
    std::deque<size_t> givenUp_; // archives whose retries are spent, the first one asked about
    DownloadProgress downloads_;
    int downloadPercent_ = 0; // the most the bar has shown while downloading
    bool downloadsComplete_ = false;

    bool lobbyCleared_ = false;         // no lobby ran when the first extraction was about to start
    bool checkingLobby_ = false;        // CHECK_LOBBY or CLOSE_LOBBY given, LOBBY_CHECKED awaited
    bool lobbyQuestionWaiting_ = false; // it runs, and another question is open
    int closeAttempts_ = 0;             // of a lobby closed without asking

    size_t next_ = 0; // the archive to extract next, or being extracted
    bool extracting_ = false;
    int step_ = 0;                // percent per archive extracted
    int progress_ = 0;            // percent of the archives extracted
    uint32_t entriesWritten_ = 0; // of the extraction under way, as the last tick told
    uint32_t entryCount_ = 0;
};
