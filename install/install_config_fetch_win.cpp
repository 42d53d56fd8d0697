#include "install/install_config_fetch.h"

#include "base/log/log_file.h"
#include "base/log/log_line.h"
#include "base/text/code_page_conversion.h"
#include "base/text/string_ops.h"
#include "install/answer_signature.h"
#include "install/answer_verification.h"
#include "install/archive_mirrors.h"
#include "install/install_config.h"
#include "install/install_config_request.h"
#include "install/install_failure.h"
#include "tasks/global_callbacks.h"
#include "tasks/url_tasks.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

const char kPublicKeyKey[] = "public_key";

// The key the answer of the request under way must be signed with; empty when any answer counts.
// The report carries no context of its own, and one request is under way at a time.
std::string answerKey;
DWORD requestStartTick = 0;

// What support reads of the answer: where it came from, its size and how long it took; never
// its text.
void LogAnswer(const std::string& url, bool ok, const std::string& answer,
               const std::string& finalUrl)
{
    DWORD elapsed = GetTickCount() - requestStartTick;
    if (!ok)
        return LogFile::Printf("configuration request to %s failed after %lu ms", url.c_str(),
                               elapsed);
    LogFile::Printf("configuration answer from %s: %lu bytes in %lu ms", finalUrl.c_str(),
                    static_cast<unsigned long>(answer.size()), elapsed);
}

// The mirrors of the embedded configuration, for the archives of the answer to come.
void ReadMirrors(const TaggedConfig& lookup)
{
    std::vector<std::string> refused;
    installState.mirrors = MirrorBaseAddresses(Lookup(lookup, "App", kMirrorsKey, ""), refused);
    for (const std::string& address : installState.mirrors)
        LogFile::Line("archive mirror: " + address);
    for (const std::string& word : refused)
        LogFile::Line("archive mirror ignored, not an http:// or https:// address: " + word);
}

} // namespace

void FetchInstallConfig(const TaggedConfig& lookup)
{
    ReadMirrors(lookup);
    std::string address = InstallConfigRequestAddress(lookup);
    answerKey = Lookup(lookup, "App", kPublicKeyKey, "");
    TrimBlanks(answerKey);
    LogFile::Printf("configuration request: %s%s", address.c_str(),
                    answerKey.empty() ? "" : " (answer must be signed)");
    requestStartTick = GetTickCount();
    // Without the worker pool (before it starts or after it stops) there is no list to listen on.
    if (URLToStringFinished)
        URLToStringFinished->Add(
            URLToStringFinishedList::DelegateType::FromFunction(&OnInstallAnswerReceived));
    if (!URLToStringFinished || !WorkerTaskThread::URLToBytes(address, kInstallConfigTag))
        OnInstallConfigReceived(address, false, std::string(), std::string(), kInstallConfigTag);
}

void OnInstallAnswerReceived(const std::string& url, bool ok, const std::string& answer,
                             const std::string& finalUrl, const std::string& tag)
{
    if (tag == kInstallConfigTag)
        LogAnswer(url, ok, answer, finalUrl);
    // Reports of other requests are left to OnInstallConfigReceived, as they come.
    if (!ok || tag != kInstallConfigTag)
        return (void)OnInstallConfigReceived(url, ok, answer, finalUrl, tag);
    // The signature covers the bytes as served, so it is checked before any conversion.
    bool mustBeSigned = !answerKey.empty();
    std::string problem = mustBeSigned ? AnswerSignatureProblem(answerKey, answer) : "";
    if (!problem.empty()) {
        LogFile::Line(problem);
        return ReportInstallFailure({InstallStep::ANSWER_CHECK});
    }
    installState.answerSigned = mustBeSigned;
    // Only what the signature covers counts: an unsigned answer's release line proves nothing.
    installState.release =
        mustBeSigned ? ReadReleaseStamp(answer.substr(0, SplitSignatureLine(answer).signedLength))
                     : ReleaseStamp();
    InstallConfigOutcome outcome = OnInstallConfigReceived(
        url, ok, Utf8ToAnsi(WithoutUtf8ByteOrderMark(answer)), finalUrl, tag);
    for (const std::string& line : outcome.skipped)
        LogFile::Line(line);
}
