#include "url_download_callbacker.h"

#include "text_conversion.h"

#include <wininet.h>

#include <cstring>

namespace WorkerTaskThread {

namespace {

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

}  // namespace

URLDownloadCallbacker::URLDownloadCallbacker()
{
    InitializeCriticalSection(&bindingLock);
}

URLDownloadCallbacker::~URLDownloadCallbacker()
{
    if (binding)
        binding->Release();
    DeleteCriticalSection(&bindingLock);
}

void URLDownloadCallbacker::PrepareRequest(const std::wstring& address, const std::string& body,
                                           const HeaderMap& requestHeaders)
{
    requestAddress = address;
    redirected = false;
    storeFailed = false;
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
    stopped = false;
}

bool URLDownloadCallbacker::Succeeded() const
{
    return stopped && SUCCEEDED(result) && httpStatus < 400 && !storeFailed;
}

void URLDownloadCallbacker::AbortTransfer()
{
    // The worker may release the binding at this very moment; a reference of our own keeps it
    // alive for the call.
    EnterCriticalSection(&bindingLock);
    IBinding* running = binding;
    if (running)
        running->AddRef();
    LeaveCriticalSection(&bindingLock);
    if (!running)
        return;
    running->Abort();
    running->Release();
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
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT URLDownloadCallbacker::OnStartBinding(DWORD, IBinding* newBinding)
{
    if (newBinding)
        newBinding->AddRef();
    EnterCriticalSection(&bindingLock);
    IBinding* old = binding;
    binding = newBinding;
    LeaveCriticalSection(&bindingLock);
    if (old)
        old->Release();
    return S_OK;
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
    }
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

HRESULT URLDownloadCallbacker::OnStopBinding(HRESULT status, LPCWSTR)
{
    EnterCriticalSection(&bindingLock);
    IBinding* old = binding;
    binding = nullptr;
    LeaveCriticalSection(&bindingLock);
    if (old)
        old->Release();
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

// Reads what has arrived, in chunks of 1024 bytes, until size bytes were read in this call or the
// stream has nothing more for now.
HRESULT URLDownloadCallbacker::OnDataAvailable(DWORD, DWORD size, FORMATETC*, STGMEDIUM* medium)
{
    if (!medium || medium->tymed != TYMED_ISTREAM || !medium->pstm)
        return S_OK;
    char chunk[1024];
    DWORD total = 0;
    while (total < size) {
        ULONG read = 0;
        medium->pstm->Read(chunk, sizeof chunk, &read);
        if (read == 0)
            break;
        if (!Receive(chunk, read))
            storeFailed = true;
        total += read;
    }
    return S_OK;
}

bool URLDownloadCallbacker::Receive(const char* bytes, ULONG count)
{
    if (target == INVALID_HANDLE_VALUE)
        return true;
    DWORD written = 0;
    return WriteFile(target, bytes, count, &written, nullptr) && written == count;
}

HRESULT URLDownloadCallbacker::BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional)
{
    if (!additional)
        return E_POINTER;
    *additional = nullptr;
    if (headers.empty())
        return S_OK;
    std::wstring text;
    for (const auto& [name, value] : headers)
        text += name + L": " + value + L"\r\n";
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    LPWSTR block = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, text.c_str(), bytes);
    *additional = block;
    return S_OK;
}

HRESULT URLDownloadCallbacker::OnResponse(DWORD responseCode, LPCWSTR, LPCWSTR, LPWSTR*)
{
    httpStatus = responseCode;
    return E_NOTIMPL;
}

bool URLDownloadStringCallbacker::Receive(const char* bytes, ULONG count)
{
    received.append(bytes, count);
    return true;
}

}  // namespace WorkerTaskThread
