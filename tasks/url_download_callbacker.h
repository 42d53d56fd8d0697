// The bind status callbacks of one worker's downloads: they pass the request's verb, body and extra
// headers to the URL moniker services, note the binding, the final address and the outcome, and
// store the data received. Not reference counted: the worker owns them.
#pragma once

#include "url_task_data.h"

#include <urlmon.h>
#include <windows.h>

#include <map>
#include <string>

namespace WorkerTaskThread {

class URLDownloadCallbacker : public IBindStatusCallback, public IHttpNegotiate {
public:
    URLDownloadCallbacker();
    URLDownloadCallbacker(const URLDownloadCallbacker&) = delete;
    URLDownloadCallbacker& operator=(const URLDownloadCallbacker&) = delete;
    virtual ~URLDownloadCallbacker();

    // Sets the request state of the next transfer of address. body must outlive it.
    void PrepareRequest(const std::wstring& address, const std::string& body,
                        const HeaderMap& requestHeaders);
    // Where the data of the next transfer is written; none to drop it.
    void SetTargetFile(HANDLE file) { target = file; }
    // Aborts the running transfer, if any; safe from any thread while the transfer ends.
    void AbortTransfer();

    // True when the last transfer stopped with success and no HTTP error status.
    bool Succeeded() const;
    // True once the last transfer has reported its stop.
    bool Stopped() const { return stopped; }
    const std::wstring& FinalUrl() const { return finalUrl; }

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
    HRESULT STDMETHODCALLTYPE OnResponse(DWORD responseCode, LPCWSTR, LPCWSTR, LPWSTR*) override;

protected:
    // Stores one chunk of received data; false when it could not be stored.
    virtual bool Receive(const char* bytes, ULONG count);

private:
    HRESULT result = S_OK;
    IBinding* binding = nullptr;  // held from OnStartBinding to OnStopBinding, under bindingLock
    int post = 0;
    const char* postData = nullptr;
    DWORD postLength = 0;
    const DWORD bindFlags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_GETNEWESTVERSION |
                            BINDF_NOWRITECACHE | BINDF_RESYNCHRONIZE;
    LONG priority = 0;
    std::map<std::wstring, std::wstring> headers;
    std::wstring finalUrl;
    std::wstring requestAddress;
    bool redirected = false;  // a redirect was reported during this transfer
    HANDLE target = INVALID_HANDLE_VALUE;
    bool storeFailed = false;
    CRITICAL_SECTION bindingLock;
    // The services deliver an HTTP error page like any other reply; its status tells them apart.
    DWORD httpStatus = 0;
    volatile bool stopped = false;
};

// Collects the bytes of a transfer in memory.
class URLDownloadStringCallbacker : public URLDownloadCallbacker {
public:
    std::string received;

protected:
    bool Receive(const char* bytes, ULONG count) override;
};

}  // namespace WorkerTaskThread
