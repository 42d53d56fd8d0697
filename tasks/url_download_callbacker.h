// The bind status callbacks of one worker's downloads: they pass the request's verb, body and extra
// headers to the URL moniker services, note the binding, the final address and the outcome, and
// store the data received. They hold every transfer to its limits: a transfer succeeds only with
// the whole body its headers declared, and one that passes a limit is aborted at once. Not
// reference counted: the worker owns them.
#pragma once

#include "base/hash/md5_hasher.h"
#include "base/hash/sha256_hasher.h"
#include "base/win/critical_section.h"
#include "tasks/declared_body_length.h"
#include "tasks/file_digests.h"
#include "tasks/transfer_limits.h"
#include "tasks/transfer_progress.h"
#include "tasks/url_task_data.h"

#include <urlmon.h>
#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace WorkerTaskThread {

// Runs on the worker thread when a transfer's binding arrives, before anything looks at the
// worker's stop flag: lets a test stop the pool at exactly that moment. None by default.
using BindingArrivalHook = void (*)(const std::atomic<bool>& stopping);
void SetBindingArrivalHook(BindingArrivalHook hook);

// Tells the bytes free to this user on the volume of a folder (with its trailing backslash; "" for
// the current one). Lets a test stand in for a nearly full volume, which a shared machine cannot
// keep steady. None by default: the volume's own count.
using FreeSpaceProbe = uint64_t (*)(const std::string& folder);
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// Told, on the worker thread, how far a file download has come: the bytes of the file so far and
// its size once complete (kUnknownTotal of transfer_progress.h when the answer declared none).
using ProgressSink = std::function<void(uint64_t received, int64_t total)>;

class URLDownloadCallbacker : public IBindStatusCallback,
                              public IHttpNegotiate,
                              public IServiceProvider,
                              public IBindCallbackRedirect {
public:
    URLDownloadCallbacker() = default;
    URLDownloadCallbacker(const URLDownloadCallbacker&) = delete;
    URLDownloadCallbacker& operator=(const URLDownloadCallbacker&) = delete;
    virtual ~URLDownloadCallbacker() = default;

    // Before the first transfer: the limits to keep, and the worker's flag that asks transfers
    // to end. stopFlag must outlive the callbacker.
    void Configure(const TransferLimits& transferLimits, const std::atomic<bool>& stopFlag);
    // Sets the request state of the next transfer of address, which continues no part of a file
    // unless ResumePart follows. body must outlive it.
    void PrepareRequest(const std::wstring& address, const std::string& body,
                        const HeaderMap& requestHeaders);
    // The address the last binding was redirected to (empty when it was not), taken once: the
    // worker follows redirects itself, one binding per address.
    std::wstring TakeRedirectTarget();
    // Makes the next binding the redirect of the current transfer to address: the redirect
    // counts against the limit (false once past it) and what the last binding stored is dropped.
    bool PrepareRedirect(const std::wstring& address);
    // Where the data of the next transfer is written, in folder (which the free-space checks look
    // at), after the bytes file already holds; none to drop it. progress hears how far the
    // transfer has come, at most every 100 ms.
    void SetTargetFile(HANDLE file, const std::string& folder, ProgressSink progress = {});
    // After the transfer into the target file: writes out what is still buffered (the transfer
    // fails when that cannot be done), tells the progress sink the end and returns the digests
    // of the bytes written (empty when they are not all of the file's).
    FileDigests FinishTargetFile();
    // The target file is the part of filePath that already holds kept bytes of the version that
    // validator names (none when kept is 0): the transfer asks for the rest and appends it, or
    // replaces the part when the server sends the whole file. The validator of a whole answer is
    // stored with the part of filePath.
    void ResumePart(const std::string& filePath, uint64_t kept, const std::string& validator);
    // Aborts the running transfer, if any; safe from any thread while the transfer ends.
    void AbortTransfer();

    // Worker thread, between notifications: aborts the transfer once it has passed a limit or has
    // received nothing for the stall time.
    void Supervise();
    // How long the worker may wait for the next notification before Supervise is due.
    DWORD MsUntilStall() const;

    // True when the last transfer stopped with success, no HTTP error status, every declared byte
    // and within its limits.
    bool Succeeded() const;
    // True once the last transfer has reported its stop.
    bool Stopped() const { return stopped; }
    const std::wstring& FinalUrl() const { return finalUrl; }
    // The HTTP status of the last answer (0 before one came) and the binding's outcome.
    DWORD HttpStatus() const { return httpStatus; }
    // The seconds the last answer's Retry-After asked to wait; kNoRetryAfter without a usable one.
    int64_t RetryAfter() const { return retryAfterSeconds; }
    HRESULT BindingResult() const { return result; }
    // The body bytes the last answer delivered.
    uint64_t ReceivedBytes() const { return receivedBytes; }
    // Where the data of the last transfer was appended: the kept part's size when the server
    // continued it, 0 when it sent the whole file.
    uint64_t ResumedFrom() const { return resumeFrom; }
    // The server would not continue the part (416, or a 206 at another offset or of another
    // version): the part must be emptied and the file asked for from its start.
    bool WantsFreshStart() const { return freshStartWanted; }
    // A failed transfer was interrupted (dropped, stalled, aborted) rather than refused, and left
    // bytes of a version of the file that the server named, which a later attempt can continue.
    bool KeepsPart() const;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD reserved, IBinding* newBinding) override;
    HRESULT STDMETHODCALLTYPE GetPriority(LONG* priorityOut) override;
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                         LPCWSTR statusText) override;
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT status, LPCWSTR errorText) override;
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override;
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format,
                                              STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

    HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR url, LPCWSTR requestHeaders,
                                                   DWORD reserved, LPWSTR* additional) override;
    HRESULT STDMETHODCALLTYPE OnResponse(DWORD responseCode, LPCWSTR responseHeaders, LPCWSTR,
                                         LPWSTR*) override;

    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE Redirect(LPCWSTR url, VARIANT_BOOL* cancel) override;

protected:
    // Whether a body of the declared length may be taken at all: into a file only when it leaves
    // the volume its reserve of free space.
    virtual bool AcceptsDeclaredLength(uint64_t bytes);
    // Stores one chunk of received data; false when it could not be stored (or may not be, as it
    // would pass a limit).
    virtual bool Receive(const char* bytes, ULONG count);
    // Drops whatever was stored of the transfer so far.
    virtual void DiscardReceived();
    const TransferLimits& Limits() const { return limits; }

private:
    void Hold(IBinding* newBinding);
    bool Take(const char* bytes, ULONG count);
    void CountRedirect();
    bool BodyComplete() const;
    bool RoomFor(ULONG count);
    bool WritePending();
    void ReportProgress();
    void ReportProgressNowAndThen();
    void TakePartAnswer(const std::string& responseHeaders);
    void RefuseResume();

    TransferLimits limits;
    const std::atomic<bool>* stopping = nullptr;
    HRESULT result = S_OK;
    // Held from OnStartBinding to OnStopBinding, under bindingLock.
    Microsoft::WRL::ComPtr<IBinding> binding;
    int post = 0;
    const char* postData = nullptr;
    DWORD postLength = 0;
    // The data is pulled: any other asynchronous binding also has Wine's services copy every byte
    // into the URL cache, whatever BINDF_NOWRITECACHE says, which costs a second write of it and
    // leaves the copy on the user's disk.
    const DWORD bindFlags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA |
                            BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE | BINDF_RESYNCHRONIZE;
    LONG priority = 0;
    std::map<std::wstring, std::wstring> headers;
    std::wstring finalUrl;
    std::wstring requestAddress;
    bool redirected = false;     // a redirect was reported during this transfer
    std::wstring redirectTarget; // where the last binding was sent instead of an answer
    HANDLE target = INVALID_HANDLE_VALUE;
    std::string targetFolder;
    // The file side of a download: bytes are read in large chunks, hashed as they pass and written
    // in few large writes.
    std::vector<char> readChunk;
    std::vector<char> pendingWrite;
    Md5Hasher md5;
    Sha256Hasher sha256;
    uint64_t targetStart = 0; // bytes the target file held before the transfer
    uint64_t bytesTaken = 0;  // bytes of the body taken into the file, buffered ones included
    ProgressSink progressSink;
    bool progressBegun = false;
    DWORD lastProgressTick = 0;
    uint64_t roomLeft = 0; // bytes that may be written before free space is looked at again
    uint64_t roomInAll = UINT64_MAX; // bytes the looks at the free space left for the transfer
    // The part of which file the target is, the bytes it kept and the validator stored with
    // them; see ResumePart.
    std::string partOf;
    uint64_t resumeFrom = 0;
    std::string storedValidator;
    std::string partValidator; // of the bytes in the part now; empty when unknown
    bool freshStartWanted = false;
    // A limit was passed or data could not be stored: the transfer fails and is aborted.
    bool failed = false;
    bool stalled = false; // the failure was the stall limit: what arrived is still good
    bool abortRequested = false;
    DeclaredBodyLength declared;
    uint64_t receivedBytes = 0;
    int redirects = 0;
    DWORD lastDataTick = 0; // when the transfer started or its latest data came
    BaseWin::CriticalSection bindingLock;
    // The services deliver an HTTP error page like any other reply; its status tells them apart.
    DWORD httpStatus = 0;
    int64_t retryAfterSeconds = kNoRetryAfter;
    volatile bool stopped = false;
};

// Collects the bytes of a transfer in memory.
class URLDownloadStringCallbacker : public URLDownloadCallbacker {
public:
    std::string received;

protected:
    bool AcceptsDeclaredLength(uint64_t bytes) override;
    bool Receive(const char* bytes, ULONG count) override;
    void DiscardReceived() override { received.clear(); }
};

} // namespace WorkerTaskThread
