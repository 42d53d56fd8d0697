#include "tasks/url_tasks.h"

#include "base/files/folders.h"
#include "base/log/log_line.h"
#include "base/text/code_page_conversion.h"
#include "base/win/unique_handle.h"
#include "tasks/global_callbacks.h"
#include "tasks/partial_download.h"
#include "tasks/thread_mgr.h"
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
// the transfer has stopped; meanwhile the callbacker gets every notification and the data.
// URLOpenStream and URLDownloadToFile are not used: some implementations return from the former
// at the first data, before the transfer ends, or leave the request's verb, body and redirect
// notifications out of the latter.
HRESULT BindAndWait(const std::wstring& address, URLDownloadCallbacker& callbacker)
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
        while (SUCCEEDED(status) && !callbacker.Stopped()) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, callbacker.MsUntilStall(), QS_ALLINPUT);
            while (!callbacker.Stopped() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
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

// Follows redirects one binding per address, up to the callbacker's limit; each address comes
// fresh from its server.
HRESULT DownloadAndWait(const std::wstring& address, URLDownloadCallbacker& callbacker)
{
    std::wstring current = address;
    for (;;) {
        HRESULT status = BindAndWait(current, callbacker);
        std::wstring location = callbacker.TakeRedirectTarget();
        if (location.empty())
            return status;
        current = ResolveLocation(current, location);
        if (!callbacker.PrepareRedirect(current))
            return status;
        DeleteUrlCacheEntryW(current.c_str());
    }
}

// One line per transfer for the log: what was asked, what the server said, how it ended.
void LogTransfer(const std::string& url, HRESULT status, bool ok,
                 const URLDownloadCallbacker& callbacker)
{
    LogFile::Printf("%s %s: HTTP %lu, HRESULT 0x%08lX, %llu bytes, final address %s",
                    ok ? "fetched" : "failed", url.c_str(), callbacker.HttpStatus(),
                    static_cast<unsigned long>(status),
                    static_cast<unsigned long long>(callbacker.ReceivedBytes()),
                    WideToAnsi(callbacker.FinalUrl()).c_str());
}

// The folder part of path, with its trailing separator; "" for a bare file name.
std::string FolderOf(const std::string& path)
{
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Queues the transfer's progress for the main thread, as the reports of input.
ProgressSink ProgressReportsOf(ThreadMgr& manager, const Task_URLToFile_InputData& input)
{
    return [&manager, &input](uint64_t received, int64_t total) {
        manager.AddProgress({input.reportPath, input.tag, received, total});
    };
}

// One binding chain of the file task into part, continuing the kept bytes of it (none when kept
// is 0) that validator names. digests are those of the bytes written, when they are the file's.
HRESULT TransferIntoPart(WorkerContext& context, const Task_URLToFile_InputData& input,
                         const std::wstring& address, HANDLE part, uint64_t kept,
                         const std::string& validator, FileDigests& digests)
{
    URLDownloadCallbacker& callbacker = context.fileCallbacker;
    callbacker.PrepareRequest(address, input.postData, input.headers);
    callbacker.SetTargetFile(part, FolderOf(input.filePath),
                             ProgressReportsOf(*context.manager, input));
    callbacker.ResumePart(input.filePath, kept, validator);
    HRESULT status = DownloadAndWait(address, callbacker);
    digests = callbacker.FinishTargetFile();
    callbacker.SetTargetFile(INVALID_HANDLE_VALUE, std::string());
    return status;
}

// The file arrives in its part, which keeps what an interrupted attempt received (see
// partial_download.h): the next attempt asks for the rest. A server that will not continue it
// is asked once more for the whole file.
void RunFileTask(WorkerContext& context, TaskRecord& task)
{
    URLDownloadCallbacker& callbacker = context.fileCallbacker;
    const auto& input = static_cast<const Task_URLToFile_InputData&>(*task.input);
    auto* output = new Task_URLToFile_OutputData;
    task.output = output;

    DWORD started = GetTickCount();
    CreateDirectoryPath(input.filePath);
    DeleteFileA(input.filePath.c_str());
    std::wstring address = RequestAddress(input.requestUrl);
    if (!input.useCache)
        DeleteUrlCacheEntryW(address.c_str());

    uint64_t kept = 0;
    BaseWin::UniqueFileHandle part(OpenPart(input.filePath, kept));
    HRESULT status = E_FAIL;
    if (part) {
        // Bytes of an unknown version are never continued, nor is the answer to a request with a
        // body, which may differ each time.
        std::string validator = ReadPartValidator(input.filePath);
        if (kept == 0 || validator.empty() || !input.postData.empty()) {
            RestartPart(part.Get(), input.filePath);
            kept = 0;
            validator.clear();
        }
        status =
            TransferIntoPart(context, input, address, part.Get(), kept, validator, output->digests);
        output->bytesReceived = callbacker.ReceivedBytes();
        if (callbacker.WantsFreshStart()) {
            RestartPart(part.Get(), input.filePath);
            status = TransferIntoPart(context, input, address, part.Get(), 0, std::string(),
                                      output->digests);
            output->bytesReceived += callbacker.ReceivedBytes();
        }
        part.Reset(); // closed before the file is moved into place
    }
    output->ok = SUCCEEDED(status) && callbacker.Succeeded();
    output->httpStatus = callbacker.HttpStatus();
    output->retryAfterSeconds = callbacker.RetryAfter();
    output->bindingResult = FAILED(status) ? status : callbacker.BindingResult();
    output->resumedFrom = callbacker.ResumedFrom();
    bool keepPart = !output->ok && callbacker.KeepsPart();
    if (output->ok) {
        output->finalUrl = callbacker.FinalUrl();
        output->ok = MoveFileA(PartPath(input.filePath).c_str(), input.filePath.c_str()) != 0;
    }
    // A failed transfer leaves nothing behind for the caller to mistake for the file; only an
    // interrupted one keeps its part for the next attempt.
    if (output->ok || !keepPart)
        DiscardPartialDownload(input.filePath);
    output->elapsedMs = GetTickCount() - started;
}

void RunStringTask(URLDownloadStringCallbacker& callbacker, TaskRecord& task)
{
    const auto& input = static_cast<const Task_URLToString_InputData&>(*task.input);
    auto* output = new Task_URLToString_OutputData;
    task.output = output;

    callbacker.received.clear();
    std::wstring address = RequestAddress(input.requestUrl);
    callbacker.PrepareRequest(address, input.postData, input.headers);
    DeleteUrlCacheEntryW(address.c_str());

    HRESULT status = DownloadAndWait(address, callbacker);
    output->ok = SUCCEEDED(status) && callbacker.Succeeded();
    LogTransfer(input.url, status, output->ok, callbacker);
    if (output->ok) {
        output->content.swap(callbacker.received);
        output->finalUrl = callbacker.FinalUrl();
    }
    callbacker.received.clear();
}

void ReportFileTask(const TaskRecord& task)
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
    URLToFileFinished->Invoke(report);
    URLToFileFinishedBrief->Invoke(input.reportPath, report.finalUrl, input.tag);
}

void ReportStringTask(const TaskRecord& task)
{
    const auto& input = static_cast<const Task_URLToString_InputData&>(*task.input);
    const auto* output = static_cast<const Task_URLToString_OutputData*>(task.output);
    bool ok = output && output->ok;
    std::string content;
    if (output)
        content = input.asServed ? output->content
                                 : Utf8ToAnsi(WithoutUtf8ByteOrderMark(output->content));
    std::string finalUrl = output ? WideToAnsi(output->finalUrl) : std::string();
    URLToStringFinished->Invoke(input.url, ok, content, finalUrl, input.tag);
}

bool SubmitTextTask(const std::string& url, const std::string& tag, const std::string& postData,
                    const HeaderMap& headers, bool asServed)
{
    auto* input = new Task_URLToString_InputData;
    input->url = url;
    input->asServed = asServed;
    input->requestUrl = AnsiToUtf8(url);
    input->postData = AnsiToUtf8(postData);
    input->headers = headers;
    input->tag = tag;
    return SubmitTask(input);
}

} // namespace

bool URLToFile(const std::string& url, const std::string& filePath, const std::string& tag,
               const std::string& postData, const HeaderMap& headers, bool useCache)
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
    return SubmitTask(input);
}

bool URLToString(const std::string& url, const std::string& tag, const std::string& postData,
                 const HeaderMap& headers)
{
    return SubmitTextTask(url, tag, postData, headers, false);
}

bool URLToBytes(const std::string& url, const std::string& tag, const std::string& postData,
                const HeaderMap& headers)
{
    return SubmitTextTask(url, tag, postData, headers, true);
}

bool RunTask(WorkerContext& context, TaskRecord& task)
{
    switch (task.input->kind) {
    case kTaskURLToFile: RunFileTask(context, task); return true;
    case kTaskURLToString: RunStringTask(context.stringCallbacker, task); return true;
    default: return false;
    }
}

void ReportFinishedTask(const TaskRecord& task)
{
    switch (task.input->kind) {
    case kTaskURLToFile: ReportFileTask(task); break;
    case kTaskURLToString: ReportStringTask(task); break;
    default: break;
    }
}

} // namespace WorkerTaskThread
