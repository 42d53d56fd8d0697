#include "tasks/url_download_callbacker.h"

#include "base/text/code_page_conversion.h"
#include "tasks/partial_download.h"
#include "tasks/response_headers.h"

#include <wininet.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace WorkerTaskThread {

namespace {

// BINDINFO_OPTIONS_DISABLEAUTOREDIRECTS, which the MinGW headers lack.
const DWORD kDisableAutoRedirects = 0x40000000;

// The status codes whose text names the address being fetched.
bool NamesTheAddress(ULONG statusCode)
{
    switch (statusCode) {
    case BINDSTATUS_REDIRECTING:
    case BINDSTATUS_BEGINDOWNLOADDATA:
    case BINDSTATUS_ENDDOWNLOADDATA:
    case BINDSTATUS_BEGINDOWNLOADCOMPONENTS:
    case BINDSTATUS_ENDDOWNLOADCOMPONENTS: return true;
    default: return false;
    }
}

std::atomic<BindingArrivalHook> bindingArrivalHook{nullptr};

// How much a file download may write between two looks at the free space of its volume.
constexpr uint64_t kSpaceCheckInterval = uint64_t{1} << 20;

// What one read of the stream asks for: large reads keep the calls from setting the pace.
constexpr size_t kReadChunkSize = size_t{256} << 10;
// What a file download gathers before it writes: few large writes instead of one per chunk.
constexpr size_t kWriteBufferSize = size_t{1} << 20;
// How often a file download tells its progress, at most.
constexpr DWORD kProgressIntervalMs = 100;

uint64_t FileSizeOf(HANDLE file)
{
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) && size.QuadPart > 0 ? static_cast<uint64_t>(size.QuadPart)
                                                           : 0;
}

// A volume that cannot tell does not stop a download.
uint64_t VolumeFreeBytes(const std::string& folder)
{
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExA(folder.empty() ? nullptr : folder.c_str(), &available, nullptr,
                             nullptr)) {
        return UINT64_MAX;
    }
    return available.QuadPart;
}

std::atomic<FreeSpaceProbe> freeSpaceProbe{nullptr};

uint64_t FreeBytesAt(const std::string& folder)
{
    FreeSpaceProbe probe = freeSpaceProbe;
    return probe ? probe(folder) : VolumeFreeBytes(folder);
}

} // namespace

void SetBindingArrivalHook(BindingArrivalHook hook)
{
    bindingArrivalHook = hook;
}

void SetFreeSpaceProbe(FreeSpaceProbe probe)
{
    freeSpaceProbe = probe;
}

void URLDownloadCallbacker::Configure(const TransferLimits& transferLimits,
                                      const std::atomic<bool>& stopFlag)
{
    limits = transferLimits;
    stopping = &stopFlag;
}

void URLDownloadCallbacker::PrepareRequest(const std::wstring& address, const std::string& body,
                                           const HeaderMap& requestHeaders)
{
    requestAddress = address;
    redirected = false;
    redirects = 0;
    failed = false;
    stalled = false;
    // Until ResumePart says otherwise, the transfer continues no part.
    partOf.clear();
    resumeFrom = 0;
    storedValidator.clear();
    partValidator.clear();
    freshStartWanted = false;
    abortRequested = false;
    declared = {};
    receivedBytes = 0;
    lastDataTick = GetTickCount();
    post = body.empty() ? 0 : 1;
    postData = body.data();
    postLength = static_cast<DWORD>(body.size());
    headers.clear();
    for (const auto& [name, value] : requestHeaders) {
        std::wstring wideName = AnsiToWide(name);
        std::wstring wideValue = AnsiToWide(value);
        if (!wideName.empty() && !wideValue.empty())
            headers[wideName] = wideValue;
    }
    // Each transfer reports its own address, never the one of the worker's previous task.
    finalUrl.clear();
    httpStatus = 0;
    retryAfterSeconds = kNoRetryAfter;
    stopped = false;
}

void URLDownloadCallbacker::SetTargetFile(HANDLE file, const std::string& folder,
                                          ProgressSink progress)
{
    target = file;
    targetFolder = folder;
    roomLeft = 0;
    roomInAll = UINT64_MAX;
    pendingWrite.clear();
    if (file != INVALID_HANDLE_VALUE)
        pendingWrite.reserve(kWriteBufferSize + kReadChunkSize);
    md5.Reset();
    sha256.Reset();
    targetStart = file == INVALID_HANDLE_VALUE ? 0 : FileSizeOf(file);
    bytesTaken = 0;
    progressSink = std::move(progress);
    progressBegun = false;
}

FileDigests URLDownloadCallbacker::FinishTargetFile()
{
    FileDigests digests;
    if (target == INVALID_HANDLE_VALUE)
        return digests;
    if (!WritePending())
        failed = true;
    ReportProgress();
    // Bytes the file held before were not seen: their digest is not known here.
    if (bytesTaken > 0 && targetStart == 0) {
        digests.md5 = md5.FinalHex();
        digests.sha256 = sha256.FinalHex();
    }
    return digests;
}

void URLDownloadCallbacker::ResumePart(const std::string& filePath, uint64_t kept,
                                       const std::string& validator)
{
    partOf = filePath;
    resumeFrom = kept;
    storedValidator = validator;
    partValidator = validator;
}

std::wstring URLDownloadCallbacker::TakeRedirectTarget()
{
    std::wstring address;
    address.swap(redirectTarget);
    return address;
}

bool URLDownloadCallbacker::PrepareRedirect(const std::wstring& address)
{
    CountRedirect();
    requestAddress = address;
    finalUrl = address;
    redirected = true;
    declared = {};
    receivedBytes = 0;
    lastDataTick = GetTickCount();
    httpStatus = 0;
    retryAfterSeconds = kNoRetryAfter;
    result = S_OK;
    stopped = false;
    DiscardReceived();
    return !failed;
}

void URLDownloadCallbacker::CountRedirect()
{
    if (++redirects > limits.maxRedirects)
        failed = true;
}

// The bytes kept from earlier attempts stay: only this transfer's are dropped.
void URLDownloadCallbacker::DiscardReceived()
{
    if (target == INVALID_HANDLE_VALUE)
        return;
    pendingWrite.clear();
    md5.Reset();
    sha256.Reset();
    targetStart = resumeFrom;
    bytesTaken = 0;
    LARGE_INTEGER kept{};
    kept.QuadPart = static_cast<LONGLONG>(resumeFrom);
    SetFilePointerEx(target, kept, nullptr, FILE_BEGIN);
    SetEndOfFile(target);
}

bool URLDownloadCallbacker::KeepsPart() const
{
    bool interrupted = !failed || stalled;
    bool ofTheFile = httpStatus == 0 || httpStatus == 200 || httpStatus == 206;
    return interrupted && ofTheFile && !partValidator.empty() && resumeFrom + receivedBytes > 0;
}

bool URLDownloadCallbacker::Succeeded() const
{
    return stopped && SUCCEEDED(result) && httpStatus < 400 && !failed && BodyComplete();
}

// Without a declared length, the end of the stream is the end of the body.
bool URLDownloadCallbacker::BodyComplete() const
{
    return declared.kind != DeclaredBodyLength::kDeclared || receivedBytes == declared.bytes;
}

void URLDownloadCallbacker::Supervise()
{
    if (abortRequested)
        return;
    if (!failed && GetTickCount() - lastDataTick >= limits.stallMs)
        failed = stalled = true;
    if (!failed)
        return;
    abortRequested = true;
    AbortTransfer();
}

DWORD URLDownloadCallbacker::MsUntilStall() const
{
    // After the abort only the stop is awaited, which the services always report.
    if (abortRequested)
        return INFINITE;
    DWORD idle = GetTickCount() - lastDataTick;
    return idle >= limits.stallMs ? 0 : static_cast<DWORD>(limits.stallMs - idle);
}

void URLDownloadCallbacker::AbortTransfer()
{
    // The worker may release the binding at this very moment; a reference of our own keeps it
    // alive for the call.
    Microsoft::WRL::ComPtr<IBinding> running;
    {
        BaseWin::CriticalSectionLock lock(bindingLock);
        running = binding;
    }
    if (running)
        running->Abort();
}

HRESULT URLDownloadCallbacker::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IBindStatusCallback)) {
        *object = static_cast<IBindStatusCallback*>(this);
        return S_OK;
    }
    if (IsEqualIID(riid, IID_IHttpNegotiate)) {
        *object = static_cast<IHttpNegotiate*>(this);
        return S_OK;
    }
    if (IsEqualIID(riid, IID_IServiceProvider)) {
        *object = static_cast<IServiceProvider*>(this);
        return S_OK;
    }
    if (IsEqualIID(riid, IID_IBindCallbackRedirect)) {
        *object = static_cast<IBindCallbackRedirect*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// A stop of the pool aborts only a binding it finds stored. One that came before this binding
// was stored found none, so the transfer must not begin: the worker would otherwise run it to its
// end while the stop waits, and be ended by force inside the download services.
HRESULT URLDownloadCallbacker::OnStartBinding(DWORD, IBinding* newBinding)
{
    if (BindingArrivalHook hook = bindingArrivalHook)
        hook(*stopping);
    if (*stopping)
        return E_ABORT;
    Hold(newBinding);
    // The stop may have looked for the binding just before it was stored.
    if (*stopping) {
        Hold(nullptr);
        return E_ABORT;
    }
    return S_OK;
}

// Stores the binding of the running transfer (none once it stopped), under the lock that
// AbortTransfer takes from other threads.
void URLDownloadCallbacker::Hold(IBinding* newBinding)
{
    Microsoft::WRL::ComPtr<IBinding> held(newBinding);
    {
        BaseWin::CriticalSectionLock lock(bindingLock);
        binding.Swap(held);
    }
    // The binding let go of (now in held) is released outside the lock.
}

HRESULT URLDownloadCallbacker::GetPriority(LONG* priorityOut)
{
    if (!priorityOut)
        return E_INVALIDARG;
    *priorityOut = priority;
    return S_OK;
}

HRESULT URLDownloadCallbacker::OnProgress(ULONG, ULONG, ULONG statusCode, LPCWSTR statusText)
{

    // A redirect target must come fresh from its server as well.
    if (statusCode == BINDSTATUS_REDIRECTING && statusText) {
        if (bindFlags & BINDF_GETNEWESTVERSION)
            DeleteUrlCacheEntryW(statusText);
        redirected = true;
        CountRedirect();
    }
    // Returning E_ABORT ends the binding from inside; an abort from outside does not stop a
    // transfer that is under way everywhere (Wine's services follow redirects on regardless).
    if (failed)
        return E_ABORT;
    if (!NamesTheAddress(statusCode) || !statusText)
        return S_OK;
    // Some implementations name the original address again after a redirect; the redirect
    // target stays the final address then.
    if (redirected && statusCode != BINDSTATUS_REDIRECTING &&
        lstrcmpiW(statusText, requestAddress.c_str()) == 0) {
        return S_OK;
    }
    if (lstrcmpiW(statusText, finalUrl.c_str()) != 0)
        finalUrl = statusText;
    return S_OK;
}

// The services look for the redirect callback through the binding's service provider.
HRESULT URLDownloadCallbacker::QueryService(REFGUID service, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualGUID(service, IID_IBindCallbackRedirect))
        return QueryInterface(riid, object);
    *object = nullptr;
    return E_NOINTERFACE;
}

// Asked before each redirect is followed: the worker follows it itself, one binding per address
// (Wine's services, left to follow after being asked, fail on a relative Location).
HRESULT URLDownloadCallbacker::Redirect(LPCWSTR url, VARIANT_BOOL* cancel)
{
    if (url && *url)
        redirectTarget = url;
    if (cancel)
        *cancel = VARIANT_TRUE;
    return S_OK;
}

// With automatic redirects off, a redirect ends the binding with INET_E_REDIRECT_FAILED; the new
// address came to Redirect, or comes as the error text.
HRESULT URLDownloadCallbacker::OnStopBinding(HRESULT status, LPCWSTR errorText)
{
    Hold(nullptr);
    if (status != INET_E_REDIRECT_FAILED)
        redirectTarget.clear();
    else if (errorText && *errorText)
        redirectTarget = errorText;
    result = status;
    stopped = true;
    return S_OK;
}

HRESULT URLDownloadCallbacker::GetBindInfo(DWORD* flags, BINDINFO* info)
{
    if (!info || info->cbSize == 0 || !flags)
        return E_INVALIDARG;
    *flags = bindFlags;
    // Clear no more than the caller's structure holds.
    ULONG size = info->cbSize < sizeof(BINDINFO) ? info->cbSize : sizeof(BINDINFO);
    std::memset(reinterpret_cast<char*>(info) + sizeof(info->cbSize), 0,
                size - sizeof(info->cbSize));
    info->dwBindVerb = post ? BINDVERB_POST : BINDVERB_GET;
    // The services would follow a chain of redirects of any length inside one binding, where
    // neither the callbacks' answers nor an abort end it; the worker follows them instead.
    if (size >= offsetof(BINDINFO, dwOptions) + sizeof info->dwOptions)
        info->dwOptions = kDisableAutoRedirects;
    if (post != 1 || postLength == 0)
        return S_OK;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, postLength);
    if (!block)
        return S_OK;
    void* bytes = GlobalLock(block);
    if (bytes) {
        std::memcpy(bytes, postData, postLength);
        GlobalUnlock(block);
    }
    // The services own the block from here on.
    info->stgmedData.tymed = TYMED_HGLOBAL;
    info->stgmedData.hGlobal = block;
    info->cbstgmedData = postLength;
    return S_OK;
}

// Reads what has arrived, in large chunks, until the stream has nothing more for now (E_PENDING)
// or at all (S_FALSE): the data is pulled, so the next notification comes only once a read found
// nothing. A failed transfer reads nothing more and is ended at once.
HRESULT URLDownloadCallbacker::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium)
{
    if (failed)
        return E_ABORT;
    if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm)
        return S_OK;
    readChunk.resize(kReadChunkSize);
    for (;;) {
        ULONG read = 0;
        HRESULT status =
            medium->pstm->Read(readChunk.data(), static_cast<ULONG>(readChunk.size()), &read);
        if (read == 0)
            return S_OK;
        lastDataTick = GetTickCount();
        if (!Take(readChunk.data(), read)) {
            failed = true;
            return E_ABORT;
        }
        if (status != S_OK)
            return S_OK;
    }
}

// A body that passes its declared length is not the one declared.
bool URLDownloadCallbacker::Take(const char* bytes, ULONG count)
{
    receivedBytes += count;
    if (declared.kind == DeclaredBodyLength::kDeclared && receivedBytes > declared.bytes)
        return false;
    return Receive(bytes, count);
}

bool URLDownloadCallbacker::AcceptsDeclaredLength(uint64_t bytes)
{
    return target == INVALID_HANDLE_VALUE ||
           FreeBytesAt(targetFolder) >= limits.minFreeBytes + bytes;
}

// The bytes are hashed as they pass and gathered for a few large writes.
bool URLDownloadCallbacker::Receive(const char* bytes, ULONG count)
{
    if (target == INVALID_HANDLE_VALUE)
        return true;
    if (!RoomFor(count))
        return false;
    // The first report, as the data begins, tells where the transfer starts from.
    if (!progressBegun)
        ReportProgress();
    md5.Update(bytes, count);
    sha256.Update(bytes, count);
    pendingWrite.insert(pendingWrite.end(), bytes, bytes + count);
    bytesTaken += count;
    if (pendingWrite.size() >= kWriteBufferSize && !WritePending())
        return false;
    ReportProgressNowAndThen();
    return true;
}

bool URLDownloadCallbacker::WritePending()
{
    size_t done = 0;
    while (done < pendingWrite.size()) {
        DWORD written = 0;
        if (!WriteFile(target, pendingWrite.data() + done,
                       static_cast<DWORD>(pendingWrite.size() - done), &written, nullptr) ||
            written == 0) {
            return false;
        }
        done += written;
    }
    pendingWrite.clear();
    return true;
}

void URLDownloadCallbacker::ReportProgress()
{
    progressBegun = true;
    lastProgressTick = GetTickCount();
    if (!progressSink)
        return;
    int64_t total = declared.kind == DeclaredBodyLength::kDeclared
                        ? static_cast<int64_t>(targetStart + declared.bytes)
                        : kUnknownTotal;
    progressSink(targetStart + bytesTaken, total);
}

void URLDownloadCallbacker::ReportProgressNowAndThen()
{
    if (GetTickCount() - lastProgressTick >= kProgressIntervalMs)
        ReportProgress();
}

// Data is checked as it arrives, whatever length was declared: the free space is looked at again
// after every kSpaceCheckInterval bytes. A volume may count written data late, so the download
// never writes more in all than any earlier look left above the reserve.
bool URLDownloadCallbacker::RoomFor(ULONG count)
{
    if (count > roomLeft) {
        uint64_t free = FreeBytesAt(targetFolder);
        uint64_t room = free > limits.minFreeBytes ? free - limits.minFreeBytes : 0;
        roomInAll = std::min(roomInAll, room);
        roomLeft = std::min(roomInAll, kSpaceCheckInterval);
        if (count > roomLeft)
            return false;
    }
    roomLeft -= count;
    roomInAll -= count;
    return true;
}

HRESULT URLDownloadCallbacker::BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional)
{
    if (!additional)
        return E_POINTER;
    *additional = nullptr;
    // A connection is never kept for another request: the surplus of a body longer than declared
    // would be read as the next answer.
    std::wstring text = L"Connection: close\r\n";
    for (const auto& [name, value] : headers)
        text += name + L": " + value + L"\r\n";
    // If-Range makes a server whose file changed send all of the new one instead of the rest.
    if (resumeFrom > 0) {
        text += L"Range: bytes=" + std::to_wstring(resumeFrom) + L"-\r\n";
        if (!storedValidator.empty())
            text += L"If-Range: " + Utf8ToWide(storedValidator) + L"\r\n";
    }
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    LPWSTR block = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, text.c_str(), bytes);
    *additional = block;
    return S_OK;
}

// A declared length that cannot be taken fails the transfer before any of its body is read.
HRESULT URLDownloadCallbacker::OnResponse(DWORD responseCode, LPCWSTR responseHeaders, LPCWSTR,
                                          LPWSTR*)
{
    httpStatus = responseCode;
    std::string raw = WideToUtf8(responseHeaders ? responseHeaders : L"");
    // Both forms of the header give at most INT64_MAX seconds.
    uint64_t wait = 0;
    retryAfterSeconds = RetryAfterSeconds(raw, wait) ? static_cast<int64_t>(wait) : kNoRetryAfter;
    declared = ReadDeclaredBodyLength(raw);
    if (target != INVALID_HANDLE_VALUE)
        TakePartAnswer(raw);
    if (declared.kind == DeclaredBodyLength::kInvalid ||
        (declared.kind == DeclaredBodyLength::kDeclared &&
         !AcceptsDeclaredLength(declared.bytes))) {
        failed = true;
    }
    return E_NOTIMPL;
}

// What a file download's answer does to the part kept from earlier attempts. A 206 must continue
// the part exactly where it ends, and be of the version the part is of when it names one; its
// declared length is then the remainder, which the limits are held to. A 200 replaces the part.
// Anything else the server says about the range makes the worker ask for the whole file again.
void URLDownloadCallbacker::TakePartAnswer(const std::string& responseHeaders)
{
    if (httpStatus == 206) {
        uint64_t first = 0;
        std::string validator = RangeValidator(responseHeaders);
        bool sameVersion = validator.empty() || validator == storedValidator;
        if (resumeFrom == 0 || !ContentRangeStart(responseHeaders, first) || first != resumeFrom ||
            !sameVersion) {
            RefuseResume();
        }
        return;
    }
    if (httpStatus == 416) {
        RefuseResume();
        return;
    }
    if (httpStatus != 200)
        return;
    if (resumeFrom > 0) {
        resumeFrom = 0;
        DiscardReceived();
    }
    // Stored before any byte of the body, so that a part left by a killed process has it too.
    partValidator = RangeValidator(responseHeaders);
    if (!partOf.empty())
        WritePartValidator(partOf, partValidator);
}

// Nothing of this answer is written; the part is emptied before the file is asked for again.
void URLDownloadCallbacker::RefuseResume()
{
    freshStartWanted = true;
    failed = true;
}

bool URLDownloadStringCallbacker::AcceptsDeclaredLength(uint64_t bytes)
{
    return bytes <= Limits().maxTextBytes;
}

bool URLDownloadStringCallbacker::Receive(const char* bytes, ULONG count)
{
    if (received.size() + count > Limits().maxTextBytes)
        return false;
    received.append(bytes, count);
    return true;
}

} // namespace WorkerTaskThread
