#include "tasks/url_tasks.h"

#include "base/files/folders.h"
#include "base/log/log_line.h"
#include "base/text/ansi_text.h"
#include "base/text/code_page_conversion.h"
#include "base/win/unique_handle.h"
#include "tasks/file_sink_win.h"
#include "tasks/global_callbacks.h"
#include "tasks/partial_download.h"
#include "tasks/text_sink.h"
#include "tasks/thread_mgr.h"
#include "tasks/transfer_state.h"
#include "tasks/worker_thread.h"

#include <urlmon.h>
#include <windows.h>
#include <wininet.h>
#include <wrl/client.h>

namespace WorkerTaskThread {

namespace {

// The text address of the transfer: requestUrl is UTF-8, so it goes to the wide functions.
std::wstring RequestAddress(const std::string& requestUrl)
{
    return Utf8ToWide(requestUrl);
}

// Fetches address through an asynchronous binding of the URL moniker services and returns once
// the transfer has stopped; meanwhile the callbacker hands every notification and the data to the
// transfer's state and sink. URLOpenStream and URLDownloadToFile are not used: some
// implementations return from the former at the first data, before the transfer ends, or leave
// the request's verb, body and redirect notifications out of the latter.
HRESULT BindAndWait(const std::wstring& address, URLDownloadCallbacker& callbacker,
                    const TransferState& state)
{
    Microsoft::WRL::ComPtr<IMoniker> moniker;
    HRESULT status = CreateURLMoniker(nullptr, address.c_str(), moniker.GetAddressOf());
    if (FAILED(status))
        return status;
    Microsoft::WRL::ComPtr<IBindCtx> context;
    status = CreateAsyncBindCtx(0, &callbacker, nullptr, context.GetAddressOf());
    if (SUCCEEDED(status)) {
        Microsoft::WRL::ComPtr<IStream> stream;
        status = moniker->BindToStorage(context.Get(), nullptr, IID_IStream,
                                        reinterpret_cast<void**>(stream.GetAddressOf()));
        // The notifications come as window messages of this thread. After each one the
        // callbacker may abort the transfer, before any further data is taken; a stalled
        // transfer is aborted when the wait runs out.
        MSG message;
        while (SUCCEEDED(status) && !state.Stopped()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, state.MsUntilStall(GetTickCount()),
                                      QS_ALLINPUT);
            while (!state.Stopped() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
                callbacker.Supervise();
            }
            callbacker.Supervise();
        }
        // Notifications still queued for this binding are delivered now, not during the next one.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return status;
}

// location resolved against the address that sent it; location itself when it cannot be.
std::wstring ResolveLocation(const std::wstring& address, const std::wstring& location)
{
    wchar_t resolved[INTERNET_MAX_URL_LENGTH + 1];
    DWORD length = 0;
    if (CoInternetCombineUrl(address.c_str(), location.c_str(), 0, resolved,
                             INTERNET_MAX_URL_LENGTH, &length, 0) != S_OK)
        return location;
    return resolved;
}

// One request's transfer into sink, following redirects one binding per address, up to the
// limit; each address comes fresh from its server.
HRESULT Transfer(WorkerContext& context, const std::wstring& address, const std::string& body,
                 const HeaderMap& headers, TransferState& state, TransferSink& sink)
{
    URLDownloadCallbacker& callbacker = context.callbacker;
    callbacker.Begin(body, headers, state, sink);
    std::wstring current = address;
    HRESULT status = S_OK;
    for (;;) {
        status = BindAndWait(current, callbacker, state);
        std::wstring location = callbacker.TakeRedirectTarget();
        if (location.empty())
            break;
        current = ResolveLocation(current, location);
        if (!state.FollowRedirect(current, GetTickCount(), sink))
            break;
        DeleteUrlCacheEntryW(current.c_str());
    }
    callbacker.End();
    return status;
}

// One line per transfer for the log: what was asked, what the server said, how it ended.
void LogTransfer(const std::string& url, HRESULT status, bool ok, const TransferState& state)
{
    LogFile::Printf("%s %s: HTTP %lu, HRESULT 0x%08lX, %llu bytes, final address %s",
                    ok ? "fetched" : "failed", url.c_str(), state.HttpStatus(),
                    static_cast<unsigned long>(status),
                    static_cast<unsigned long long>(state.ReceivedBytes()),
                    WideToAnsi(state.FinalUrl()).c_str());
}

// Queues the transfer's progress for the main thread, as the reports of input.
ProgressSink ProgressReportsOf(ThreadMgr& manager, const Task_URLToFile_InputData& input)
{
    return [&manager, &input](uint64_t received, int64_t total) {
        manager.AddProgress({input.reportPath, input.tag, received, total});
    };
}

// One transfer of a file task into its part, and what came of it.
struct PartAttempt {
    HRESULT status;
    TransferState state;
    FileDigests digests; // of the bytes written, when they are the file's
};

// A transfer into part that continues the bytes resume keeps, if any.
PartAttempt TransferIntoPart(WorkerContext& context, const Task_URLToFile_InputData& input,
                             const std::wstring& address, HANDLE part, PartToResume resume)
{
    PartAttempt attempt{E_FAIL, TransferState(context.limits, address, GetTickCount(), resume),
                        FileDigests()};
    FileSink sink(part, input.filePath, FolderOf(input.filePath), context.limits,
                  ProgressReportsOf(*context.manager, input));
    attempt.status = Transfer(context, address, input.postData, input.headers, attempt.state, sink);
    // What is still buffered must reach the file, or the file is not complete.
    if (!sink.Finish(attempt.digests))
        attempt.state.Fail();
    return attempt;
}

// What the last transfer of a file task says about it, in its output.
void TakeOutcome(const PartAttempt& attempt, Task_URLToFile_OutputData& output)
{
    const TransferState& state = attempt.state;
    output.ok = SUCCEEDED(attempt.status) && state.Succeeded();
    output.digests = attempt.digests;
    output.httpStatus = state.HttpStatus();
    output.retryAfterSeconds = state.RetryAfter();
    output.bindingResult = FAILED(attempt.status) ? attempt.status : state.BindingResult();
    output.resumedFrom = state.ResumedFrom();
    if (output.ok)
        output.finalUrl = state.FinalUrl();
}

// The file arrives in its part, which keeps what an interrupted attempt received (see
// partial_download.h): the next attempt asks for the rest. A server that will not continue it
// is asked once more for the whole file, by a transfer that starts afresh.
void RunFileTask(WorkerContext& context, TaskRecord& task)
{
    const auto& input = static_cast<const Task_URLToFile_InputData&>(*task.input);
    auto* output = new Task_URLToFile_OutputData;
    task.output = output;

    DWORD started = GetTickCount();
    CreateDirectoryPath(input.filePath);
    DeleteFileA(input.filePath.c_str());
    std::wstring address = RequestAddress(input.requestUrl);
    if (!input.useCache)
        DeleteUrlCacheEntryW(address.c_str());

    PartToResume resume;
    BaseWin::UniqueFileHandle part(OpenPart(input.filePath, resume.kept));
    if (!part) {
        output->bindingResult = E_FAIL;
        output->elapsedMs = GetTickCount() - started;
        return;
    }
    // Bytes of an unknown version are never continued, nor is the answer to a request with a
    // body, which may differ each time.
    resume.validator = ReadPartValidator(input.filePath);
    if (resume.kept == 0 || resume.validator.empty() || !input.postData.empty()) {
        RestartPart(part.Get(), input.filePath);
        resume = PartToResume();
    }
    PartAttempt attempt = TransferIntoPart(context, input, address, part.Get(), resume);
    output->bytesReceived = attempt.state.ReceivedBytes();
    if (attempt.state.WantsFreshStart()) {
        RestartPart(part.Get(), input.filePath);
        attempt = TransferIntoPart(context, input, address, part.Get(), PartToResume());
        output->bytesReceived += attempt.state.ReceivedBytes();
    }
    part.Reset(); // closed before the file is moved into place
    TakeOutcome(attempt, *output);
    bool keepPart = !output->ok && attempt.state.KeepsPart();
    if (output->ok)
        output->ok = MoveFileA(PartPath(input.filePath).c_str(), input.filePath.c_str()) != 0;
    // A failed transfer leaves nothing behind for the caller to mistake for the file; only an
    // interrupted one keeps its part for the next attempt.
    if (output->ok || !keepPart)
        DiscardPartialDownload(input.filePath);
    output->elapsedMs = GetTickCount() - started;
}

void RunStringTask(WorkerContext& context, TaskRecord& task)
{
    const auto& input = static_cast<const Task_URLToString_InputData&>(*task.input);
    auto* output = new Task_URLToString_OutputData;
    task.output = output;

    std::wstring address = RequestAddress(input.requestUrl);
    DeleteUrlCacheEntryW(address.c_str());
    TransferState state(context.limits, address, GetTickCount());
    TextSink sink(context.limits.maxTextBytes);
    HRESULT status = Transfer(context, address, input.postData, input.headers, state, sink);
    output->ok = SUCCEEDED(status) && state.Succeeded();
    LogTransfer(input.url, status, output->ok, state);
    if (output->ok) {
        output->content = sink.TakeText();
        output->finalUrl = state.FinalUrl();
    }
}

URLToFileReport FileReportOf(const TaskRecord& task)
{
    const auto& input = static_cast<const Task_URLToFile_InputData&>(*task.input);
    const auto* output = static_cast<const Task_URLToFile_OutputData*>(task.output);
    URLToFileReport report;
    report.url = input.url;
    report.reportPath = input.reportPath;
    report.tag = input.tag;
    if (output) {
        report.ok = output->ok;
        report.finalUrl = WideToAnsi(output->finalUrl);
        report.httpStatus = output->httpStatus;
        report.retryAfterSeconds = output->retryAfterSeconds;
        report.bindingResult = output->bindingResult;
        report.bytesReceived = output->bytesReceived;
        report.resumedFrom = output->resumedFrom;
        report.elapsedMs = output->elapsedMs;
        if (report.ok)
            report.digests = output->digests;
    }
    return report;
}

URLToStringReport StringReportOf(const TaskRecord& task)
{
    const auto& input = static_cast<const Task_URLToString_InputData&>(*task.input);
    const auto* output = static_cast<const Task_URLToString_OutputData*>(task.output);
    URLToStringReport report;
    report.url = input.url;
    report.tag = input.tag;
    if (!output)
        return report;
    report.ok = output->ok;
    report.content =
        input.asServed ? output->content : Utf8ToAnsi(WithoutUtf8ByteOrderMark(output->content));
    report.finalUrl = WideToAnsi(output->finalUrl);
    return report;
}

void ReportFileTask(const TaskRecord& task, RequestCompletions& completions)
{
    const auto& input = static_cast<const Task_URLToFile_InputData&>(*task.input);
    URLToFileReport report = FileReportOf(task);
    URLToFileFinished->Invoke(report);
    URLToFileFinishedBrief->Invoke(input.reportPath, report.finalUrl, input.tag);
    completions.files.Complete(input.requestId, report);
}

void ReportStringTask(const TaskRecord& task, RequestCompletions& completions)
{
    const auto& input = static_cast<const Task_URLToString_InputData&>(*task.input);
    URLToStringReport report = StringReportOf(task);
    URLToStringFinished->Invoke(report.url, report.ok, report.content, report.finalUrl, report.tag);
    completions.texts.Complete(input.requestId, report);
}

Task_URLToFile_InputData* FileTaskInput(const std::string& url, const std::string& filePath,
                                        const std::string& tag, const std::string& postData,
                                        const HeaderMap& headers, bool useCache)
{
    auto* input = new Task_URLToFile_InputData;
    input->url = url;
    input->reportPath = filePath;
    input->useCache = useCache;
    input->requestUrl = AnsiToUtf8(url);
    input->filePath = filePath;
    input->postData = AnsiToUtf8(postData);
    input->headers = headers;
    // Nor may a cache on the way (a proxy's) answer with its copy, which may be the one that did
    // not match: it fetches the file anew.
    if (!useCache) {
        input->headers.emplace("Cache-Control", "no-cache");
        input->headers.emplace("Pragma", "no-cache");
    }
    input->tag = tag;
    return input;
}

Task_URLToString_InputData* TextTaskInput(const std::string& url, const std::string& tag,
                                          const std::string& postData, const HeaderMap& headers,
                                          bool asServed)
{
    auto* input = new Task_URLToString_InputData;
    input->url = url;
    input->asServed = asServed;
    input->requestUrl = AnsiToUtf8(url);
    input->postData = AnsiToUtf8(postData);
    input->headers = headers;
    input->tag = tag;
    return input;
}

// Submits input with its completion; refused at once without a pool.
template <typename Input, typename Report>
URLRequest SubmitRequest(Input* input, RequestTable<Report> RequestCompletions::*table,
                         CompletionOnce<const Report&> done, Report refused)
{
    ThreadMgr* pool = Manager();
    if (!pool) {
        delete input;
        done.Run(refused);
        return URLRequest();
    }
    input->requestId = URLRequest::NewId();
    (pool->Completions().*table).Add(input->requestId, std::move(done));
    URLRequest request(input->requestId);
    SubmitTask(input);
    return request;
}

URLRequest RequestText(const std::string& url, const std::string& tag, URLToStringCompletion done,
                       const std::string& postData, const HeaderMap& headers, bool asServed)
{
    URLToStringReport refused;
    refused.url = url;
    refused.tag = tag;
    return SubmitRequest(TextTaskInput(url, tag, postData, headers, asServed),
                         &RequestCompletions::texts, std::move(done), refused);
}

} // namespace

bool URLToFile(const std::string& url, const std::string& filePath, const std::string& tag,
               const std::string& postData, const HeaderMap& headers, bool useCache)
{
    return SubmitTask(FileTaskInput(url, filePath, tag, postData, headers, useCache));
}

bool URLToString(const std::string& url, const std::string& tag, const std::string& postData,
                 const HeaderMap& headers)
{
    return SubmitTask(TextTaskInput(url, tag, postData, headers, false));
}

bool URLToBytes(const std::string& url, const std::string& tag, const std::string& postData,
                const HeaderMap& headers)
{
    return SubmitTask(TextTaskInput(url, tag, postData, headers, true));
}

URLRequest RequestURLToFile(const std::string& url, const std::string& filePath,
                            const std::string& tag, URLToFileCompletion done,
                            const std::string& postData, const HeaderMap& headers, bool useCache)
{
    URLToFileReport refused;
    refused.url = url;
    refused.reportPath = filePath;
    refused.tag = tag;
    return SubmitRequest(FileTaskInput(url, filePath, tag, postData, headers, useCache),
                         &RequestCompletions::files, std::move(done), refused);
}

URLRequest RequestURLToString(const std::string& url, const std::string& tag,
                              URLToStringCompletion done, const std::string& postData,
                              const HeaderMap& headers)
{
    return RequestText(url, tag, std::move(done), postData, headers, false);
}

URLRequest RequestURLToBytes(const std::string& url, const std::string& tag,
                             URLToStringCompletion done, const std::string& postData,
                             const HeaderMap& headers)
{
    return RequestText(url, tag, std::move(done), postData, headers, true);
}

bool RunTask(WorkerContext& context, TaskRecord& task)
{
    switch (task.input->kind) {
    case kTaskURLToFile: RunFileTask(context, task); return true;
    case kTaskURLToString: RunStringTask(context, task); return true;
    default: return false;
    }
}

void ReportFinishedTask(const TaskRecord& task, RequestCompletions& completions)
{
    switch (task.input->kind) {
    case kTaskURLToFile: ReportFileTask(task, completions); break;
    case kTaskURLToString: ReportStringTask(task, completions); break;
    default: break;
    }
}

} // namespace WorkerTaskThread
