#include "render_engine/extensions/flash_control_site.h"

#include <cstring>

#include "render_engine/extensions/flash_host.h"
#include "render_engine/extensions/shockwave_flash.h"

namespace RenderEngine {

HRESULT FlashControlSite::QueryInterface(REFIID id, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IOleWindow) ||
        IsEqualIID(id, IID_IOleInPlaceSite) || IsEqualIID(id, IID_IOleInPlaceSiteEx) ||
        IsEqualIID(id, IID_IOleInPlaceSiteWindowless) || IsEqualIID(id, kShockwaveFlashEventsId))
        *object = static_cast<IOleInPlaceSiteWindowless*>(this);
    else if (IsEqualIID(id, IID_IOleClientSite))
        *object = static_cast<IOleClientSite*>(this);
    else
        return E_NOTIMPL;
    AddRef();
    return S_OK;
}

ULONG FlashControlSite::AddRef()
{
    return ++references_;
}

ULONG FlashControlSite::Release()
{
    const LONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

// There is no window: the control is windowless and draws only when asked.
HRESULT FlashControlSite::GetWindow(HWND*)
{
    return E_FAIL;
}

HRESULT FlashControlSite::ContextSensitiveHelp(BOOL)
{
    return S_OK;
}

HRESULT FlashControlSite::CanInPlaceActivate()
{
    return S_OK;
}

HRESULT FlashControlSite::OnInPlaceActivate()
{
    return S_OK;
}

HRESULT FlashControlSite::OnUIActivate()
{
    return S_OK;
}

HRESULT FlashControlSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                           LPRECT position, LPRECT clip,
                                           LPOLEINPLACEFRAMEINFO frameInfo)
{
    if (frame)
        *frame = nullptr;
    if (doc)
        *doc = nullptr;
    const RECT area = {0, 0, host_ ? host_->GetWidth() : 0, host_ ? host_->GetHeight() : 0};
    if (position)
        *position = area;
    if (clip)
        *clip = area;
    if (frameInfo)
        std::memset(reinterpret_cast<char*>(frameInfo) + sizeof frameInfo->cb, 0,
                    sizeof *frameInfo - sizeof frameInfo->cb);
    return S_OK;
}

HRESULT FlashControlSite::Scroll(SIZE)
{
    return S_OK;
}

HRESULT FlashControlSite::OnUIDeactivate(BOOL)
{
    return S_OK;
}

HRESULT FlashControlSite::OnInPlaceDeactivate()
{
    return S_OK;
}

HRESULT FlashControlSite::DiscardUndoState()
{
    return S_OK;
}

HRESULT FlashControlSite::DeactivateAndUndo()
{
    return S_OK;
}

HRESULT FlashControlSite::OnPosRectChange(LPCRECT)
{
    return S_OK;
}

HRESULT FlashControlSite::OnInPlaceActivateEx(BOOL*, DWORD)
{
    return S_OK;
}

HRESULT FlashControlSite::OnInPlaceDeactivateEx(BOOL)
{
    return S_OK;
}

HRESULT FlashControlSite::RequestUIActivate()
{
    return S_FALSE;
}

HRESULT FlashControlSite::CanWindowlessActivate()
{
    return S_OK;
}

// The control gets no mouse input, so it never holds the capture.
HRESULT FlashControlSite::GetCapture()
{
    return S_FALSE;
}

HRESULT FlashControlSite::SetCapture(BOOL)
{
    return S_FALSE;
}

HRESULT FlashControlSite::GetFocus()
{
    return S_OK;
}

HRESULT FlashControlSite::SetFocus(BOOL)
{
    return S_OK;
}

// The control draws only into the surface it is given by the host's render.
HRESULT FlashControlSite::GetDC(LPCRECT, DWORD, HDC* dc)
{
    if (dc)
        *dc = nullptr;
    return E_INVALIDARG;
}

HRESULT FlashControlSite::ReleaseDC(HDC)
{
    return E_INVALIDARG;
}

// Any invalidation redraws the whole movie at the next frame.
HRESULT FlashControlSite::InvalidateRect(LPCRECT, BOOL)
{
    if (host_)
        host_->MarkDirty();
    return S_OK;
}

HRESULT FlashControlSite::InvalidateRgn(HRGN, BOOL)
{
    if (host_)
        host_->MarkDirty();
    return S_OK;
}

HRESULT FlashControlSite::ScrollRect(INT, INT, LPCRECT, LPCRECT)
{
    return S_OK;
}

HRESULT FlashControlSite::AdjustRect(LPRECT rect)
{
    return rect ? S_OK : E_INVALIDARG;
}

HRESULT FlashControlSite::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*)
{
    return S_FALSE;
}

HRESULT FlashControlSite::SaveObject()
{
    return S_OK;
}

HRESULT FlashControlSite::GetMoniker(DWORD, DWORD, IMoniker** moniker)
{
    if (moniker)
        *moniker = nullptr;
    return E_NOTIMPL;
}

HRESULT FlashControlSite::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

HRESULT FlashControlSite::ShowObject()
{
    return E_NOTIMPL;
}

HRESULT FlashControlSite::OnShowWindow(BOOL)
{
    return E_NOTIMPL;
}

HRESULT FlashControlSite::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

} // namespace RenderEngine
