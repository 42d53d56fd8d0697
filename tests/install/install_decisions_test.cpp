// The install sequence's decisions, fed whole event sequences: what happened, written as short
// phrases ("got a.7z", "http 503 7 b.7z"), against what the installation did in answer, written
// the same way ("get a.7z http://s/a.7z cache", "wait b.7z 7000"). Every answer lists the
// archives a.7z, b.7z and c.7z at http://s/.
#include "install/install_decisions.h"

#include "base/text/string_ops.h"
#include "install/archive_result.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kNames[] = {"a.7z", "b.7z", "c.7z"};

size_t ArchiveNamed(const std::string& name)
{
    for (size_t i = 0; i < 3; ++i) {
        if (name == kNames[i])
            return i;
    }
    ADD_FAILURE() << "no archive " << name;
    return 0;
}

std::vector<std::string> Words(const std::string& phrase)
{
    std::istringstream in(phrase);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::string> Phrases(const std::string& text)
{
    std::vector<std::string> phrases;
    for (std::string phrase : SplitString(text, ",", true)) {
        TrimBlanks(phrase);
        if (!phrase.empty())
            phrases.push_back(phrase);
    }
    return phrases;
}

InstallEvent Event(InstallEventKind kind, bool yes = false)
{
    InstallEvent event;
    event.kind = kind;
    event.yes = yes;
    return event;
}

InstallEvent Finished(const std::string& name, bool arrived, bool matched, unsigned long status,
                      int64_t retryAfter = -1)
{
    InstallEvent event = Event(InstallEventKind::DOWNLOAD_FINISHED, arrived);
    event.archive = ArchiveNamed(name);
    event.matched = matched;
    event.httpStatus = status;
    event.retryAfterSeconds = retryAfter;
    return event;
}

InstallEvent Extracted(const std::vector<std::string>& w)
{
    InstallEvent event = Event(InstallEventKind::EXTRACTION_FINISHED);
    event.archive = ArchiveNamed(w[1]);
    event.result = w.size() > 2 ? std::stoi(w[2]) : EXTRACT_OK;
    event.overCeiling = w.size() > 3 && w[3] == "over";
    return event;
}

InstallEvent ConfigFailed(InstallStep step)
{
    InstallEvent event = Event(InstallEventKind::CONFIG_FAILED);
    event.error = {step, 0, step == InstallStep::SERVER_REFUSAL ? "busy" : ""};
    return event;
}

// One phrase as the event it names; state gets what the Windows side would have written into it
// (the checksums read set each archive's done).
InstallEvent Parse(const std::string& phrase, InstallState& state)
{
    const std::vector<std::string> w = Words(phrase);
    const std::string& verb = w[0];
    if (verb == "folders")
        return Event(InstallEventKind::FOLDERS_MADE, true);
    if (verb == "no-folders")
        return Event(InstallEventKind::FOLDERS_MADE, false);
    if (verb == "answered") {
        InstallEvent event = Event(InstallEventKind::CONFIG_ANSWERED);
        event.releaseAllowed = std::find(w.begin(), w.end(), "older") == w.end();
        event.pathsUnlinked = std::find(w.begin(), w.end(), "linked") == w.end();
        return event;
    }
    if (verb == "unreachable")
        return ConfigFailed(InstallStep::CONNECTION);
    if (verb == "refused")
        return ConfigFailed(InstallStep::SERVER_REFUSAL);
    if (verb == "checksums") {
        InstallEvent event = Event(InstallEventKind::CHECKSUMS_READ);
        for (size_t i = 1; i < w.size(); ++i)
            state.files[ArchiveNamed(w[i])].done = true;
        event.sizes.assign(state.files.size(), 100);
        return event;
    }
    if (verb == "got")
        return Finished(w[1], true, true, 200);
    if (verb == "mismatch")
        return Finished(w[1], true, false, 200);
    if (verb == "cut")
        return Finished(w[1], false, false, 0);
    if (verb == "http")
        return w.size() > 3 ? Finished(w[3], false, false, std::stoul(w[1]), std::stoll(w[2]))
                            : Finished(w[2], false, false, std::stoul(w[1]));
    if (verb == "progress") {
        InstallEvent event = Event(InstallEventKind::DOWNLOAD_PROGRESS);
        event.archive = ArchiveNamed(w[1]);
        event.received = std::stoull(w[2]);
        event.total = std::stoll(w[3]);
        return event;
    }
    if (verb == "due") {
        InstallEvent event = Event(InstallEventKind::RETRY_DUE);
        event.archive = ArchiveNamed(w[1]);
        return event;
    }
    if (verb == "retry" || verb == "cancel")
        return Event(InstallEventKind::RETRY_ANSWERED, verb == "retry");
    if (verb == "lobby")
        return Event(InstallEventKind::LOBBY_CHECKED, w[1] == "runs");
    if (verb == "close" || verb == "keep")
        return Event(InstallEventKind::LOBBY_ANSWERED, verb == "close");
    if (verb == "extracted")
        return Extracted(w);
    if (verb == "recorded")
        return Event(InstallEventKind::RECORD_WRITTEN, true);
    if (verb == "unrecorded")
        return Event(InstallEventKind::RECORD_WRITTEN, false);
    if (verb == "tick") {
        InstallEvent event = Event(InstallEventKind::TICK);
        if (w.size() > 2) {
            event.entriesWritten = static_cast<uint32_t>(std::stoul(w[1]));
            event.entryCount = static_cast<uint32_t>(std::stoul(w[2]));
        }
        return event;
    }
    if (verb == "stop")
        return Event(InstallEventKind::STOPPED);
    ADD_FAILURE() << "unknown event " << phrase;
    return Event(InstallEventKind::TICK);
}

std::string Quit(const InstallCommand& command)
{
    std::string text = "quit " + std::to_string(InstallErrorExitCode(command.error));
    if (!command.error.subject.empty())
        text += " " + command.error.subject;
    if (command.error.code)
        text += " " + std::to_string(ExtractResultNumber(command.error.code));
    return text + (command.told ? " told" : "");
}

// One command as a phrase; progress and log lines give none (see Progress).
std::string Describe(const InstallCommand& command, const InstallState& state)
{
    const std::string name =
        command.archive < state.files.size() ? state.files[command.archive].name : "?";
    switch (command.kind) {
    case InstallCommandKind::REQUEST_CONFIG: return "config";
    case InstallCommandKind::READ_CHECKSUMS: return "checksums";
    case InstallCommandKind::DOWNLOAD:
        return "get " + name + " " + command.address + (command.useCache ? " cache" : "");
    case InstallCommandKind::DISCARD_DOWNLOAD: return "discard " + name;
    case InstallCommandKind::RETRY_LATER:
        return "wait " + name + " " + std::to_string(command.delayMs);
    case InstallCommandKind::ASK_RETRY:
        return "ask retry " + std::to_string(InstallErrorExitCode(command.error));
    case InstallCommandKind::CHECK_LOBBY: return "lobby?";
    case InstallCommandKind::ASK_CLOSE_LOBBY: return "ask lobby";
    case InstallCommandKind::CLOSE_LOBBY: return "close lobby";
    case InstallCommandKind::EXTRACT: return "extract " + name;
    case InstallCommandKind::DELETE_ARCHIVE: return "delete " + name;
    case InstallCommandKind::WRITE_RECORD: return "record";
    case InstallCommandKind::QUIT: return Quit(command);
    case InstallCommandKind::SHOW_FINAL_SCREEN: return "final";
    case InstallCommandKind::SHOW_PROGRESS:
    case InstallCommandKind::LOG: break;
    }
    return std::string();
}

struct Outcome {
    std::vector<std::string> done;     // the commands, as phrases
    std::vector<int> progress;         // every percent shown, in order
    std::vector<std::string> statuses; // every text shown with a percent
    std::vector<std::string> log;
    InstallStage stage = InstallStage::STARTING;
};

struct Answer {
    RunningLobbyPolicy policy = RunningLobbyPolicy::ASK_USER;
    std::vector<std::string> mirrors;
};

Outcome Feed(const std::string& events, const Answer& answer = Answer())
{
    InstallState state;
    state.baseUrl = "http://s/";
    state.mirrors = answer.mirrors;
    for (const char* name : kNames) {
        FileEntry entry;
        entry.name = name;
        state.files.push_back(entry);
    }
    InstallDecisions decisions(state, answer.policy, 1000);
    Outcome run;
    for (const std::string& phrase : Phrases(events)) {
        for (const InstallCommand& command : decisions.Take(Parse(phrase, state))) {
            // A percent shown again (with another text) is one step of the bar.
            if (command.kind == InstallCommandKind::SHOW_PROGRESS) {
                if (run.progress.empty() || run.progress.back() != command.percent)
                    run.progress.push_back(command.percent);
                if (!command.text.empty())
                    run.statuses.push_back(command.text);
            }
            if (command.kind == InstallCommandKind::LOG)
                run.log.push_back(command.text);
            std::string described = Describe(command, state);
            if (!described.empty())
                run.done.push_back(described);
        }
    }
    run.stage = decisions.Stage();
    return run;
}

std::string Joined(const std::vector<std::string>& phrases)
{
    std::string text;
    for (const std::string& phrase : phrases)
        text += (text.empty() ? "" : ", ") + phrase;
    return text;
}

const char kStart[] = "folders, answered, ";
const char kGetAll[] =
    "config, checksums, get a.7z http://s/a.7z cache, get b.7z http://s/b.7z cache, "
    "get c.7z http://s/c.7z cache";

struct Case {
    const char* what;
    std::string events;
    std::string done;
    Answer answer = Answer();
};

void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Joined(Feed(c.events, c.answer).done), c.done) << c.events;
    }
}

TEST(InstallDecisions, InstallsInTheAnswersOrderExtractingWhileOthersDownload)
{
    ExpectCases({
        {"every archive downloaded, each extracted once verified, in the answer's order",
         std::string(kStart) + "checksums, got b.7z, got a.7z, lobby gone, extracted a.7z, "
                               "got c.7z, extracted b.7z, extracted c.7z, recorded",
         std::string(kGetAll) +
             ", lobby?, extract a.7z, extract b.7z, extract c.7z, record, final"},
        {"archives on disk are not fetched again and are extracted at once",
         std::string(kStart) + "checksums a.7z c.7z, lobby gone, extracted a.7z, got b.7z, "
                               "extracted b.7z, extracted c.7z, recorded",
         "config, checksums, get b.7z http://s/b.7z cache, lobby?, extract a.7z, extract b.7z, "
         "extract c.7z, record, final"},
        {"a later archive waits for an earlier one still downloading",
         std::string(kStart) + "checksums, got c.7z, got b.7z, tick, got a.7z, lobby gone, "
                               "extracted a.7z, extracted b.7z, extracted c.7z, recorded",
         std::string(kGetAll) +
             ", lobby?, extract a.7z, extract b.7z, extract c.7z, record, final"},
        {"an archive on disk waits for the one before it, still downloading",
         std::string(kStart) + "checksums c.7z, got b.7z",
         "config, checksums, get a.7z http://s/a.7z cache, get b.7z http://s/b.7z cache"},
        {"everything on disk: no download, no wait",
         std::string(kStart) + "checksums a.7z b.7z c.7z, lobby gone, extracted a.7z, "
                               "extracted b.7z, extracted c.7z, recorded",
         "config, checksums, lobby?, extract a.7z, extract b.7z, extract c.7z, record, final"},
        {"a report of an archive already verified changes nothing",
         std::string(kStart) + "checksums a.7z b.7z, got a.7z, lobby gone, extracted a.7z",
         "config, checksums, get c.7z http://s/c.7z cache, lobby?, extract a.7z, extract b.7z"},
        {"the record's folder reached through a link fails after the extraction",
         std::string(kStart) + "checksums a.7z b.7z c.7z, lobby gone, extracted a.7z, "
                               "extracted b.7z, extracted c.7z, unrecorded",
         "config, checksums, lobby?, extract a.7z, extract b.7z, extract c.7z, record, quit 6"},
    });
}

TEST(InstallDecisions, RetriesWaitLongerEachTimeTryEveryMirrorAndThenAsk)
{
    const std::string oneMissing = std::string(kStart) + "checksums a.7z c.7z, ";
    const std::string gets = "config, checksums, get b.7z http://s/b.7z cache";
    Answer mirrored;
    mirrored.mirrors = {"http://m1/", "http://m2/"};
    ExpectCases({
        {"a cut transfer waits 1 s, then 2 s, retried without the cache",
         oneMissing + "cut b.7z, due b.7z, cut b.7z, due b.7z, got b.7z",
         gets + ", lobby?, wait b.7z 1000, get b.7z http://s/b.7z, wait b.7z 2000, "
                "get b.7z http://s/b.7z"},
        {"a download that does not match is discarded and fetched anew",
         oneMissing + "mismatch b.7z, due b.7z",
         gets + ", lobby?, discard b.7z, wait b.7z 1000, get b.7z http://s/b.7z"},
        {"a 404 is asked again at once", oneMissing + "http 404 b.7z",
         gets + ", lobby?, wait b.7z 0"},
        {"a 503 is given the time its Retry-After asks", oneMissing + "http 503 7 b.7z",
         gets + ", lobby?, wait b.7z 7000"},
        {"every mirror is tried, with the cache, before an attempt counts",
         oneMissing + "cut b.7z, cut b.7z, cut b.7z, due b.7z, cut b.7z",
         gets + ", lobby?, get b.7z http://m1/b.7z cache, get b.7z http://m2/b.7z cache, "
                "wait b.7z 1000, get b.7z http://s/b.7z, get b.7z http://m1/b.7z",
         mirrored},
        {"six failed attempts ask; Cancel ends with the download's code and no second box",
         oneMissing + "cut b.7z, due b.7z, cut b.7z, due b.7z, cut b.7z, due b.7z, cut b.7z, "
                      "due b.7z, cut b.7z, due b.7z, cut b.7z, cancel",
         gets + ", lobby?, wait b.7z 1000, get b.7z http://s/b.7z, wait b.7z 2000, "
                "get b.7z http://s/b.7z, wait b.7z 4000, get b.7z http://s/b.7z, "
                "wait b.7z 8000, get b.7z http://s/b.7z, wait b.7z 16000, get b.7z http://s/b.7z, "
                "ask retry 3, quit 3 b.7z told"},
        {"Retry after six failures starts the attempts afresh",
         oneMissing + "http 404 b.7z, due b.7z, http 404 b.7z, due b.7z, http 404 b.7z, "
                      "due b.7z, http 404 b.7z, due b.7z, http 404 b.7z, due b.7z, "
                      "http 404 b.7z, retry, cut b.7z",
         gets + ", lobby?, wait b.7z 0, get b.7z http://s/b.7z, wait b.7z 0, "
                "get b.7z http://s/b.7z, wait b.7z 0, get b.7z http://s/b.7z, wait b.7z 0, "
                "get b.7z http://s/b.7z, wait b.7z 0, get b.7z http://s/b.7z, ask retry 3, "
                "get b.7z http://s/b.7z, wait b.7z 1000"},
        {"a resumed download whose checksum fails is discarded and fetched from scratch",
         oneMissing + "mismatch b.7z, due b.7z, got b.7z, lobby gone",
         gets + ", lobby?, discard b.7z, wait b.7z 1000, get b.7z http://s/b.7z, extract a.7z"},
    });
}

TEST(InstallDecisions, ConfigurationFailuresAskOnlyWhenTheConnectionFailed)
{
    ExpectCases({
        {"no folder: nothing is asked of the server", "no-folders", "quit 6"},
        {"a failed connection, Retry, then the answer",
         "folders, unreachable, retry, answered, checksums a.7z b.7z c.7z",
         "config, ask retry 2, config, checksums, lobby?"},
        {"a failed connection, Cancel: no second box", "folders, unreachable, cancel",
         "config, ask retry 2, quit 2 told"},
        {"the server's refusal is never offered for retry", "folders, refused",
         "config, quit 2 busy"},
        {"an answer the installed release forbids", "folders, answered older", "config, quit 2"},
        {"a download path that is a link", "folders, answered linked", "config, quit 6"},
        {"an answer while the retry is asked waits for the answer",
         "folders, unreachable, answered, retry", "config, ask retry 2, config"},
    });
}

TEST(InstallDecisions, RunningLobbyIsAskedAboutBeforeTheFirstExtractionOnly)
{
    const std::string onDisk = std::string(kStart) + "checksums a.7z b.7z c.7z, ";
    const std::string asked = "config, checksums, lobby?";
    Answer closing;
    closing.policy = RunningLobbyPolicy::CLOSE;
    Answer keeping;
    keeping.policy = RunningLobbyPolicy::KEEP;
    std::string tenTimes;
    for (int i = 0; i < 10; ++i)
        tenTimes += "lobby runs, ";
    ExpectCases({
        {"Yes closes it, and the check is made again",
         onDisk + "lobby runs, close, lobby gone, extracted a.7z",
         asked + ", ask lobby, close lobby, extract a.7z, extract b.7z"},
        {"No keeps it: no box, the running lobby's code", onDisk + "lobby runs, keep",
         asked + ", ask lobby, quit 7"},
        {"two lobbies: asked about each", onDisk + "lobby runs, close, lobby runs, close",
         asked + ", ask lobby, close lobby, ask lobby, close lobby"},
        {"/CLOSEAPPS closes it without asking", onDisk + "lobby runs, lobby gone",
         asked + ", close lobby, extract a.7z", closing},
        {"/CLOSEAPPS gives up on a lobby that will not end", onDisk + tenTimes + "lobby runs",
         asked + ", close lobby, close lobby, close lobby, close lobby, close lobby, "
                 "close lobby, close lobby, close lobby, close lobby, close lobby, quit 7",
         closing},
        {"silent without /CLOSEAPPS keeps it and fails", onDisk + "lobby runs", asked + ", quit 7",
         keeping},
        {"a retry question waits while the lobby is asked about",
         std::string(kStart) + "checksums a.7z b.7z, lobby runs, http 404 c.7z, due c.7z, "
                               "http 404 c.7z, due c.7z, http 404 c.7z, due c.7z, "
                               "http 404 c.7z, due c.7z, http 404 c.7z, due c.7z, "
                               "http 404 c.7z, retry, close, lobby gone, retry",
         "config, checksums, get c.7z http://s/c.7z cache, lobby?, ask lobby, wait c.7z 0, "
         "get c.7z http://s/c.7z, wait c.7z 0, get c.7z http://s/c.7z, wait c.7z 0, "
         "get c.7z http://s/c.7z, wait c.7z 0, get c.7z http://s/c.7z, wait c.7z 0, "
         "get c.7z http://s/c.7z, close lobby, ask retry 3, get c.7z http://s/c.7z, "
         "extract a.7z"},
    });
}

// The extraction's result decides the failure and whether the archive is fetched again next time:
// an archive at fault goes, one that could not be written out stays.
TEST(InstallDecisions, ExtractionFailureCodesDecideWhetherTheArchiveIsDeleted)
{
    const std::string onDisk =
        std::string(kStart) + "checksums a.7z b.7z c.7z, lobby gone, extracted a.7z, ";
    const std::string started = "config, checksums, lobby?, extract a.7z, extract b.7z";
    struct Row {
        int result;
        bool overCeiling;
        const char* done;
    } rows[] = {
        {1, false, ", delete b.7z, quit 4 b.7z 1"},
        {3, false, ", delete b.7z, quit 4 b.7z 3"},
        {16, false, ", delete b.7z, quit 4 b.7z 16"},
        {17, false, ", delete b.7z, quit 4 b.7z 17"},
        {EXTRACT_CANNOT_OPEN, false, ", delete b.7z, quit 4 b.7z 1"},
        {EXTRACT_UNSAFE_NAME, false, ", delete b.7z, quit 4 b.7z 20"},
        {EXTRACT_NOT_VERIFIED, false, ", delete b.7z, quit 4 b.7z 23"},
        {2, false, ", quit 4 b.7z 2"},
        {11, false, ", quit 4 b.7z 11"},
        {EXTRACT_NO_MEMORY, false, ", quit 4 b.7z 2"},
        {EXTRACT_CANNOT_WRITE, false, ", quit 4 b.7z 11"},
        {EXTRACT_TOO_LARGE, false, ", quit 4 b.7z 21"},
        {EXTRACT_TOO_LARGE, true, ", delete b.7z, quit 4 b.7z 21"},
        {EXTRACT_CANCELLED, false, ", quit 4 b.7z 22"},
        {EXTRACT_THROUGH_LINK, false, ", quit 6"},
    };
    std::vector<Case> cases;
    for (const Row& row : rows) {
        std::string extracted = "extracted b.7z " + std::to_string(row.result);
        cases.push_back({row.done, onDisk + extracted + (row.overCeiling ? " over" : ""),
                         started + std::string(row.done)});
    }
    ExpectCases(cases);
}

// After a stop nothing more is done, whatever still arrives, and no box is shown.
TEST(InstallDecisions, StopDuringEachStepEndsWithNothingMoreDone)
{
    const std::vector<std::string> steps = {
        "folders",
        "folders, unreachable",
        "folders, answered",
        "folders, answered, checksums",
        "folders, answered, checksums a.7z b.7z c.7z, lobby runs",
        "folders, answered, checksums a.7z b.7z c.7z, lobby gone",
        "folders, answered, checksums a.7z b.7z c.7z, lobby gone, extracted a.7z, "
        "extracted b.7z, extracted c.7z",
    };
    const std::string afterwards =
        ", retry, answered, checksums, got a.7z, lobby gone, close, extracted a.7z, "
        "extracted b.7z, extracted c.7z, recorded, tick";
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        Outcome before = Feed(step);
        Outcome stopped = Feed(step + ", stop" + afterwards);
        EXPECT_EQ(stopped.done, before.done);
        EXPECT_EQ(stopped.stage, InstallStage::ENDED);
    }
}

TEST(InstallDecisions, ProgressGoesUpThroughEachStepAndNeverBack)
{
    struct Row {
        const char* what;
        std::string events;
        std::vector<int> progress;
    } rows[] = {
        {"three downloads then three extractions",
         std::string(kStart) + "checksums, got a.7z, lobby gone, tick, got b.7z, tick, got c.7z, "
                               "extracted a.7z, extracted b.7z, extracted c.7z",
         {3, 5, 30, 55, 80, 86, 92, 98, 100}},
        {"everything on disk jumps from 5 to 80",
         std::string(kStart) + "checksums a.7z b.7z c.7z, lobby gone, extracted a.7z, "
                               "extracted b.7z, extracted c.7z",
         {3, 5, 80, 86, 92, 98, 100}},
        {"an extraction's entries move the bar within its step",
         std::string(kStart) + "checksums a.7z b.7z c.7z, lobby gone, tick 1 2, tick 2 2, "
                               "extracted a.7z",
         {3, 5, 80, 83, 86}},
        {"the bar stays when the last sizes turn the weighing to bytes",
         std::string(kStart) + "checksums, progress a.7z 90 100, tick, progress b.7z 0 1000, "
                               "progress c.7z 0 1000, tick",
         {3, 5, 27}},
        {"a count that falls back does not move the bar back",
         std::string(kStart) + "checksums a.7z b.7z c.7z, lobby gone, tick 2 2, tick 1 2",
         {3, 5, 80, 86}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<int> shown = Feed(row.events).progress;
        EXPECT_EQ(shown, row.progress);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    }
}

TEST(InstallDecisions, StatusNamesTheArchiveBeingExtractedOnceDownloadsAreDone)
{
    Outcome run = Feed(std::string(kStart) + "checksums a.7z b.7z, lobby gone, extracted a.7z, "
                                             "tick, got c.7z, extracted b.7z, extracted c.7z");
    std::vector<std::string> named;
    for (const std::string& status : run.statuses) {
        if (status.rfind("正在解压 ", 0) == 0 && (named.empty() || named.back() != status))
            named.push_back(status);
    }
    EXPECT_EQ(named, (std::vector<std::string>{"正在解压 b.7z", "正在解压 c.7z"}));
}

} // namespace
