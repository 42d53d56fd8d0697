// Receives the hosted Flash control's events through its connection point and hands FSCommand
// calls to the host; progress and ready-state notices are acknowledged, anything else refused.
#pragma once

#include <windows.h>

#include <ocidl.h>
#include <wrl/client.h>

namespace RenderEngine {

class FlashHost;

class FlashSink final : public IDispatch {
public:
    // One reference, the creator's.
    explicit FlashSink(FlashHost* host) : host_(host) {}
    FlashSink(const FlashSink&) = delete;
    FlashSink& operator=(const FlashSink&) = delete;

    // Subscribes to control's event interface; false when it has none.
    bool Advise(IUnknown* control);
    // Ends the subscription and releases the connection point.
    void Unadvise();
    // The host is going away; later events find no host.
    void Detach() { host_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argumentError) override;

private:
    ~FlashSink() = default;

    LONG references_ = 1;
    FlashHost* host_;
    Microsoft::WRL::ComPtr<IConnectionPoint> connectionPoint_;
    DWORD cookie_ = 0;
};

} // namespace RenderEngine
