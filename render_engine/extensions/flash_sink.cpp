/*
 * Connects a COM event sink to the control and turns its FSCommand events into calls on the host.
 * Advise finds the connection point and keeps it with the cookie that Unadvise needs to end the
 * subscription. In between, the control calls Invoke, which converts the texts and passes them on
 * while a host is attached. The object counts its own references and deletes itself at the last
 * Release.
 */
#include "render_engine/extensions/flash_sink.h"

#include <string>

#include "base/text/code_page_conversion.h"
#include "render_engine/extensions/flash_host.h"
#include "render_engine/extensions/shockwave_flash.h"

namespace RenderEngine {

namespace {

// A BSTR in the ANSI code page, as every text of the engine is.
std::string AnsiText(BSTR text)
{
    // The length comes from the BSTR, not from a terminator; a null BSTR stands for an empty text.
    return text ? WideToAnsi(std::wstring(text, SysStringLen(text))) : std::string();
}

bool IsText(const VARIANT& value)
{
    return V_VT(&value) == VT_BSTR;
}

} // namespace

bool FlashSink::Advise(IUnknown* control)
{
    Microsoft::WRL::ComPtr<IConnectionPointContainer> container;
    if (FAILED(control->QueryInterface(IID_IConnectionPointContainer,
                                       reinterpret_cast<void**>(container.GetAddressOf()))) ||
        !container)
        return false;
    if (FAILED(container->FindConnectionPoint(kShockwaveFlashEventsId,
                                              connectionPoint_.ReleaseAndGetAddressOf())))
        connectionPoint_.Reset();
    if (!connectionPoint_)
        return false;
    if (FAILED(connectionPoint_->Advise(static_cast<IDispatch*>(this), &cookie_)))
        cookie_ = 0;
    return cookie_ != 0;
}

void FlashSink::Unadvise()
{
    if (!connectionPoint_)
        return;
    // The cookie is 0 when Advise found the connection point but was refused; there is then no
    // subscription to end, only the point to release.
    if (cookie_)
        connectionPoint_->Unadvise(cookie_);
    cookie_ = 0;
    connectionPoint_.Reset();
}

HRESULT FlashSink::QueryInterface(REFIID id, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The event interface is a dispatch interface, so its identifier is answered with the same
    // IDispatch pointer.
    if (!IsEqualIID(id, IID_IUnknown) && !IsEqualIID(id, IID_IDispatch) &&
        !IsEqualIID(id, kShockwaveFlashEventsId))
        return E_NOTIMPL;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

ULONG FlashSink::AddRef()
{
    return ++references_;
}

ULONG FlashSink::Release()
{
    // Kept in a local because the member no longer exists after the delete.
    const LONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FlashSink::GetTypeInfoCount(UINT*)
{
    return E_NOTIMPL;
}

HRESULT FlashSink::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT FlashSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

// Dispatch arguments arrive last first: the command is the second of FSCommand's two.
HRESULT FlashSink::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                          EXCEPINFO*, UINT*)
{
    switch (member) {
    case kFlashEventFSCommand:
        // FSCommand("quit", "now") arrives with "quit" in rgvarg[1] and "now" in rgvarg[0]. Other
        // shapes are ignored yet still acknowledged. The converted strings are temporaries, valid
        // only during the call.
        if (host_ && parameters && parameters->cArgs == 2 && parameters->rgvarg &&
            IsText(parameters->rgvarg[1]) && IsText(parameters->rgvarg[0]))
            host_->OnCommand(AnsiText(V_BSTR(&parameters->rgvarg[1])).c_str(),
                             AnsiText(V_BSTR(&parameters->rgvarg[0])).c_str());
        return S_OK;
    case kFlashEventProgress:
    case kFlashEventReadyState: return S_OK;
    default: return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace RenderEngine
