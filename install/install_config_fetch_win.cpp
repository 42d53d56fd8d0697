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
#include "tasks/url_tasks.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char kPublicKeyKey[] = "public_key";

// What support reads of the answer: where it came from, its size and how long it took since
// startTick; never its text.
void LogAnswer(const URLToStringReport& report, DWORD startTick)
{
    DWORD elapsed = GetTickCount() - startTick;
    if (!report.ok)
        return LogFile::Printf("configuration request to %s failed after %lu ms",
                               report.url.c_str(), elapsed);
    LogFile::Printf("configuration answer from %s: %lu bytes in %lu ms", report.finalUrl.c_str(),
                    static_cast<unsigned long>(report.content.size()), elapsed);
}

InstallConfigResult ResultOf(const InstallConfigOutcome& outcome)
{
    InstallConfigResult result;
    if (outcome.kind == InstallConfigOutcome::FAILED)
        result.error = outcome.error;
    return result;
}

// Takes the answer of the request whose answer must be signed with key (none: any answer
// counts) into installState. The signature covers the bytes as served, so it is checked before
// any conversion.
InstallConfigResult TakeAnswer(const std::string& key, const URLToStringReport& report)
{
    const std::string& answer = report.content;
    if (!report.ok)
        return ResultOf(
            OnInstallConfigReceived(report.url, false, answer, report.finalUrl, kInstallConfigTag));
    bool mustBeSigned = !key.empty();
    std::string problem = mustBeSigned ? AnswerSignatureProblem(key, answer) : "";
    if (!problem.empty()) {
        LogFile::Line(problem);
        return InstallConfigResult{InstallError{InstallStep::ANSWER_CHECK}};
    }
    installState.answerSigned = mustBeSigned;
    // Only what the signature covers counts: an unsigned answer's release line proves nothing.
    installState.release =
        mustBeSigned ? ReadReleaseStamp(answer.substr(0, SplitSignatureLine(answer).signedLength))
                     : ReleaseStamp();
    InstallConfigOutcome outcome =
        OnInstallConfigReceived(report.url, true, Utf8ToAnsi(WithoutUtf8ByteOrderMark(answer)),
                                report.finalUrl, kInstallConfigTag);
    for (const std::string& line : outcome.skipped)
        LogFile::Line(line);
    return ResultOf(outcome);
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

WorkerTaskThread::URLRequest FetchInstallConfig(const TaggedConfig& lookup,
                                                InstallConfigCompletion done)
{
    ReadMirrors(lookup);
    std::string address = InstallConfigRequestAddress(lookup);
    std::string key = Lookup(lookup, "App", kPublicKeyKey, "");
    TrimBlanks(key);
    LogFile::Printf("configuration request: %s%s", address.c_str(),
                    key.empty() ? "" : " (answer must be signed)");
    DWORD startTick = GetTickCount();
    auto takeAnswer = [key, startTick,
                       done = std::move(done)](const URLToStringReport& report) mutable {
        if (report.stopped)
            return done.Run(InstallConfigResult{std::nullopt, true});
        LogAnswer(report, startTick);
        done.Run(TakeAnswer(key, report));
    };
    return WorkerTaskThread::RequestURLToBytes(address, kInstallConfigTag, std::move(takeAnswer));
}
