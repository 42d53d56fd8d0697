// The bind status callbacks of one worker's downloads, the COM side of a transfer: they pass the
// request's verb, body and extra headers to the URL moniker services, hold the binding so that a
// stop can abort it from another thread, and hand every notification to the transfer's state
// (transfer_state.h) and its data to the transfer's sink (transfer_sink.h), both made for the
// request under way. Not reference counted: the worker owns them, and they serve its transfers
// one at a time.
#pragma once

#include "base/win/critical_section.h"
#include "tasks/transfer_sink.h"
#include "tasks/transfer_state.h"
#include "tasks/url_task_data.h"

#include <urlmon.h>
#include <windows.h>
#include <wrl/client.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace WorkerTaskThread {

// Runs on the worker thread when a transfer's binding arrives, before anything looks at the
// worker's stop flag: lets a test stop the pool at exactly that moment (setup.exe never sets one).
// None by default.
using BindingArrivalHook = void (*)(const std::atomic<bool>& stopping);
void SetBindingArrivalHook(BindingArrivalHook hook);

class URLDownloadCallbacker : public IBindStatusCallback,
                              public IHttpNegotiate,
                              public IServiceProvider,
                              public IBindCallbackRedirect {
public:
    URLDownloadCallbacker() = default;
    URLDownloadCallbacker(const URLDownloadCallbacker&) = delete;
    URLDownloadCallbacker& operator=(const URLDownloadCallbacker&) = delete;
    virtual ~URLDownloadCallbacker() = default;

    // Before the first transfer: the worker's flag that asks transfers to end, which must outlive
    // the callbacker.
    void Configure(const std::atomic<bool>& stopFlag);
    // The request of the transfer about to begin, and where its notifications and data go until
    // End; body, state and sink must outlive it.
    void Begin(const std::string& body, const HeaderMap& requestHeaders, TransferState& state,
               TransferSink& sink);
    void End();
    // The address the last binding was redirected to (empty when it was not), taken once: the
    // worker follows redirects itself, one binding per address.
    std::wstring TakeRedirectTarget();
    // Aborts the running transfer, if any; safe from any thread while the transfer ends.
    void AbortTransfer();
    // Worker thread, between notifications: aborts the transfer once its state asks for that.
    void Supervise();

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

private:
    // What the request sends: its verb and body, and its extra headers in wide characters.
    struct Request {
        const char* postData = nullptr; // the body of the task's input record, not owned
        DWORD postLength = 0;
        std::map<std::wstring, std::wstring> headers;
    };

    void Hold(IBinding* newBinding);

    const std::atomic<bool>* stopping = nullptr;
    // Held from OnStartBinding to OnStopBinding, under bindingLock.
    Microsoft::WRL::ComPtr<IBinding> binding;
    BaseWin::CriticalSection bindingLock;
    // The data is pulled: any other asynchronous binding also has Wine's services copy every byte
    // into the URL cache, whatever BINDF_NOWRITECACHE says, which costs a second write of it and
    // leaves the copy on the user's disk.
    const DWORD bindFlags = BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_PULLDATA |
                            BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE | BINDF_RESYNCHRONIZE;
    LONG priority = 0;
    Request request;
    std::wstring redirectTarget; // where the last binding was sent instead of an answer
    std::vector<char> readChunk;
    // The transfer under way, between Begin and End.
    TransferState* state = nullptr;
    TransferSink* sink = nullptr;
};

} // namespace WorkerTaskThread
