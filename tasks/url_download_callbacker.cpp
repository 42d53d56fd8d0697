#include "tasks/url_download_callbacker.h"

#include "base/text/code_page_conversion.h"

#include <wininet.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace WorkerTaskThread {

namespace {

// BINDINFO_OPTIONS_DISABLEAUTOREDIRECTS, which the MinGW headers lack.
const DWORD kDisableAutoRedirects = 0x40000000;

// What one read of the stream asks for: large reads keep the calls from setting the pace.
constexpr size_t kReadChunkSize = size_t{256} << 10;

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

} // namespace

void SetBindingArrivalHook(BindingArrivalHook hook)
{
    bindingArrivalHook = hook;
}

void URLDownloadCallbacker::Configure(const std::atomic<bool>& stopFlag)
{
    stopping = &stopFlag;
}

void URLDownloadCallbacker::Begin(const std::string& body, const HeaderMap& requestHeaders,
                                  TransferState& transfer, TransferSink& transferSink)
{
    Request next;
    next.postData = body.data();
    next.postLength = static_cast<DWORD>(body.size());
    for (const auto& [name, value] : requestHeaders) {
        std::wstring wideName = AnsiToWide(name);
        std::wstring wideValue = AnsiToWide(value);
        if (!wideName.empty() && !wideValue.empty())
            next.headers[wideName] = wideValue;
    }
    request = std::move(next);
    redirectTarget.clear();
    state = &transfer;
    sink = &transferSink;
}

void URLDownloadCallbacker::End()
{
    request = Request();
    state = nullptr;
    sink = nullptr;
}

std::wstring URLDownloadCallbacker::TakeRedirectTarget()
{
    std::wstring address;
    address.swap(redirectTarget);
    return address;
}

void URLDownloadCallbacker::Supervise()
{
    if (state && state->DueForAbort(GetTickCount()))
        AbortTransfer();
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

// Notifications that come when no transfer is under way (none should) are refused.
HRESULT URLDownloadCallbacker::OnProgress(ULONG, ULONG, ULONG statusCode, LPCWSTR statusText)
{
    if (!state)
        return E_ABORT;
    // A redirect target must come fresh from its server as well.
    if (statusCode == BINDSTATUS_REDIRECTING && statusText) {
        if (bindFlags & BINDF_GETNEWESTVERSION)
            DeleteUrlCacheEntryW(statusText);
        state->RedirectReported();
    }
    // Returning E_ABORT ends the binding from inside; an abort from outside does not stop a
    // transfer that is under way everywhere (Wine's services follow redirects on regardless).
    if (state->Failed())
        return E_ABORT;
    if (!NamesTheAddress(statusCode) || !statusText)
        return S_OK;
    // Some implementations name the original address again after a redirect; the redirect
    // target stays the final address then.
    if (state->Redirected() && statusCode != BINDSTATUS_REDIRECTING &&
        lstrcmpiW(statusText, state->RequestAddress().c_str()) == 0) {
        return S_OK;
    }
    if (lstrcmpiW(statusText, state->FinalUrl().c_str()) != 0)
        state->SetFinalUrl(statusText);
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
    if (state)
        state->Stop(status);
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
    info->dwBindVerb = request.postLength > 0 ? BINDVERB_POST : BINDVERB_GET;
    // The services would follow a chain of redirects of any length inside one binding, where
    // neither the callbacks' answers nor an abort end it; the worker follows them instead.
    if (size >= offsetof(BINDINFO, dwOptions) + sizeof info->dwOptions)
        info->dwOptions = kDisableAutoRedirects;
    if (request.postLength == 0)
        return S_OK;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, request.postLength);
    if (!block)
        return S_OK;
    void* bytes = GlobalLock(block);
    if (bytes) {
        std::memcpy(bytes, request.postData, request.postLength);
        GlobalUnlock(block);
    }
    // The services own the block from here on.
    info->stgmedData.tymed = TYMED_HGLOBAL;
    info->stgmedData.hGlobal = block;
    info->cbstgmedData = request.postLength;
    return S_OK;
}

// Reads what has arrived, in large chunks, until the stream has nothing more for now (E_PENDING)
// or at all (S_FALSE): the data is pulled, so the next notification comes only once a read found
// nothing. A failed transfer reads nothing more and is ended at once.
HRESULT URLDownloadCallbacker::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM* medium)
{
    if (!state || state->Failed())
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
        if (!state->TakeBody(readChunk.data(), read, GetTickCount(), *sink))
            return E_ABORT;
        if (status != S_OK)
            return S_OK;
    }
}

HRESULT URLDownloadCallbacker::BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional)
{
    if (!additional)
        return E_POINTER;
    *additional = nullptr;
    if (!state)
        return E_ABORT;
    // A connection is never kept for another request: the surplus of a body longer than declared
    // would be read as the next answer.
    std::wstring text = L"Connection: close\r\n";
    for (const auto& [name, value] : request.headers)
        text += name + L": " + value + L"\r\n";
    // If-Range makes a server whose file changed send all of the new one instead of the rest.
    if (state->ResumedFrom() > 0) {
        text += L"Range: bytes=" + std::to_wstring(state->ResumedFrom()) + L"-\r\n";
        if (!state->ResumeValidator().empty())
            text += L"If-Range: " + Utf8ToWide(state->ResumeValidator()) + L"\r\n";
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
    if (state)
        state->TakeAnswer(responseCode, WideToUtf8(responseHeaders ? responseHeaders : L""), *sink);
    return E_NOTIMPL;
}

} // namespace WorkerTaskThread
