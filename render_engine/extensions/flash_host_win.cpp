// The Windows host: the control comes from "flash.ocx" through its class factory or from the
// registered class, runs windowless in place and draws into a 32-bit top-down DIB section.
#include <windows.h>

#include <ocidl.h>
#include <olectl.h>
#include <wrl/client.h>

#include "base/text/code_page_conversion.h"
#include "render_engine/extensions/flash_control_site.h"
#include "render_engine/extensions/flash_host.h"
#include "render_engine/extensions/flash_sink.h"
#include "render_engine/extensions/shockwave_flash.h"

namespace RenderEngine {

namespace {

using Microsoft::WRL::ComPtr;
using GetClassObjectFunction = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);

// The length is passed explicitly rather than found from a terminator. The caller owns the result
// and must hand it to SysFreeString, as LoadMovie does.
BSTR WideString(const std::string& text)
{
    const std::wstring wide = AnsiToWide(text);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// A path without a drive or scheme (no ':') is taken from the current folder, joined by one '\'.
std::string MoviePath(const std::string& path)
{
    if (path.empty() || path.find(':') != std::string::npos)
        return path;
    char folder[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
    // GetCurrentDirectoryA returns 0 on failure and the size it would need when the buffer is too
    // small, so only a length between the two means that folder holds a path.
    std::string absolute = length > 0 && length < sizeof folder ? std::string(folder, length) : "";
    // "C:\Skins" and "movie.swf" give "C:\Skins\movie.swf". A root folder such as "C:\" loses its
    // backslash first, and a path that starts with one brings its own, so the join never doubles
    // it.
    if (!absolute.empty() && absolute.back() == '\\')
        absolute.pop_back();
    if (path[0] != '\\')
        absolute += '\\';
    return absolute + path;
}

// Takes the pointer itself by reference and nulls it, so releasing twice or releasing an interface
// that was never obtained does nothing.
template <typename T> void ReleaseInterface(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace

FlashHost* FlashHost::CreateHost()
{
    FlashHost* host = new FlashHost;
    host->Create();
    return host;
}

void FlashHost::Create()
{
    // S_FALSE, COM being initialised already on this thread, counts as success and must be
    // balanced too; a real failure must not be, hence the flag for the destructor.
    comInitialised_ = SUCCEEDED(CoInitialize(nullptr));
    // Made before the control is looked for, because the destructor detaches and releases the site
    // without a test even when no control was found.
    site_ = new FlashControlSite(this);
    LoadControl();
    if (!oleObject_)
        return;
    ActivateControl();
    sink_ = new FlashSink(this);
    sink_->Advise(oleObject_);
    // Gives the control a surface and rectangles at once, so it can be rendered before anyone
    // chooses a size.
    SetSize(400, 300);
}

void FlashHost::LoadControl()
{
    library_ = LoadLibraryA("flash.ocx");
    if (library_) {
        auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
            reinterpret_cast<void*>(GetProcAddress(library_, "DllGetClassObject")));
        ComPtr<IClassFactory> factory;
        if (!getClassObject) {
            // A library without the class factory entry is of no use and goes at once. One whose
            // factory merely fails stays loaded until the destructor.
            FreeLibrary(library_);
            library_ = nullptr;
        } else if (SUCCEEDED(getClassObject(kShockwaveFlashClassId, IID_IClassFactory,
                                            reinterpret_cast<void**>(factory.GetAddressOf()))) &&
                   factory) {
            if (FAILED(factory->CreateInstance(nullptr, IID_IOleObject,
                                               reinterpret_cast<void**>(&oleObject_))))
                oleObject_ = nullptr;
        }
    }
    // Reached when the library is absent or could not supply an object. A failure leaves
    // oleObject_ null, which is what HasControl and the other methods test.
    if (!oleObject_ &&
        FAILED(CoCreateInstance(kShockwaveFlashClassId, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IOleObject, reinterpret_cast<void**>(&oleObject_))))
        oleObject_ = nullptr;
}

void FlashHost::ActivateControl()
{
    ComPtr<IOleClientSite> clientSite;
    site_->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(clientSite.GetAddressOf()));
    oleObject_->SetClientSite(clientSite.Get());
    if (FAILED(oleObject_->QueryInterface(kShockwaveFlashInterfaceId,
                                          reinterpret_cast<void**>(&control_))))
        control_ = nullptr;
    // The window mode is set before the in-place activation below, so that the control already
    // knows it is to be transparent when it activates.
    if (control_) {
        BSTR mode = SysAllocString(L"Transparent");
        control_->put_WMode(mode);
        SysFreeString(mode);
    }
    oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite.Get(), 0, nullptr, nullptr);
    // Asked for only after activation. A control without this interface leaves windowless_ null,
    // and TellObjectRects then does nothing.
    if (FAILED(oleObject_->QueryInterface(IID_IOleInPlaceObjectWindowless,
                                          reinterpret_cast<void**>(&windowless_))))
        windowless_ = nullptr;
}

FlashHost::~FlashHost()
{
    ReleaseSurface();
    // Events are cut off before the control is closed, so none reaches a half-destroyed host.
    // Detach is still needed, as others may hold references that keep the sink alive after this
    // Release.
    if (sink_) {
        sink_->Unadvise();
        sink_->Detach();
        sink_->Release();
    }
    ReleaseInterface(windowless_);
    // Closed without saving, then parted from its site, which lets the control drop its reference
    // to the site before the host drops its own.
    if (oleObject_) {
        oleObject_->Close(OLECLOSE_NOSAVE);
        oleObject_->SetClientSite(nullptr);
    }
    ReleaseInterface(oleObject_);
    ReleaseInterface(control_);
    site_->Detach();
    site_->Release();
    // Only now, since the Release calls above run code inside this library. COM is left last for
    // the same reason: nothing may use it afterwards.
    if (library_)
        FreeLibrary(library_);
    if (comInitialised_)
        CoUninitialize();
}

void FlashHost::ReleaseSurface()
{
    // GDI does not delete a bitmap that is selected into a device context, so the earlier one is
    // put back first. The fields are nulled at the end, which makes a repeated call harmless.
    if (surfaceDC_ && previousBitmap_)
        SelectObject(surfaceDC_, previousBitmap_);
    if (surface_)
        DeleteObject(surface_);
    if (surfaceDC_)
        DeleteDC(surfaceDC_);
    surfaceDC_ = nullptr;
    surface_ = nullptr;
    previousBitmap_ = nullptr;
}

void FlashHost::CreateSurface()
{
    // Set before anything can fail, because whatever was drawn on the old surface is gone in any
    // case.
    dirty_ = true;
    ReleaseSurface();
    surfaceDC_ = CreateCompatibleDC(nullptr);
    if (!surfaceDC_)
        return;
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width_;
    format.bmiHeader.biHeight = -height_; // top-down
    format.bmiHeader.biPlanes = 1;
    // Four bytes a pixel keep rows aligned without padding: at 400 by 300 a row takes 1600 bytes
    // and the surface 480000. The memory belongs to the bitmap and goes with it.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    surface_ = CreateDIBSection(surfaceDC_, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (surface_)
        previousBitmap_ = SelectObject(surfaceDC_, surface_);
    SetMapMode(surfaceDC_, MM_TEXT);
    ::SetBkColor(surfaceDC_, RGB(255, 255, 255));
    SetBkMode(surfaceDC_, TRANSPARENT);
}

void FlashHost::TellObjectRects()
{
    if (!windowless_)
        return;
    // The same rectangle serves as position and clip, with its origin at the surface's corner, so
    // the control draws unclipped from (0, 0).
    const RECT area = {0, 0, width_, height_};
    windowless_->SetObjectRects(&area, &area);
}

void FlashHost::SetSize(int width, int height)
{
    // Without a control the size is not even stored, so GetWidth and GetHeight stay 0.
    if (!oleObject_)
        return;
    width_ = width;
    height_ = height;
    CreateSurface();
    TellObjectRects();
}

bool FlashHost::LoadMovie(const std::string& path)
{
    if (!control_)
        return false;
    BSTR movie = WideString(MoviePath(path));
    const HRESULT taken = control_->put_Movie(movie);
    SysFreeString(movie);
    if (FAILED(taken))
        return false;
    // After any StopMovie the movie is loaded but not started, and the call still goes on to
    // report success.
    if (stopCount_ == 0 && FAILED(control_->Play()))
        return false;
    CreateSurface();
    TellObjectRects();
    playState_ = kFlashPlaying;
    return true;
}

// Only the first stop reaches the control; a stopped movie stays stopped across later loads.
void FlashHost::StopMovie()
{
    if (!control_)
        return;
    // Counted before the test for an ended movie, so stopping one that has already ended also
    // keeps later loads from playing.
    const bool first = stopCount_++ == 0;
    if (playState_ == kFlashEnded)
        return;
    playState_ = kFlashIdle;
    if (first)
        control_->StopPlay();
}

void FlashHost::PollState()
{
    if (!control_)
        return;
    VARIANT_BOOL playing = VARIANT_FALSE;
    // Two questions are put to the control, and either yes counts as playing. A failed call counts
    // as no, whatever it left in the variable.
    if (FAILED(control_->IsPlaying(&playing)) || !playing) {
        playing = VARIANT_FALSE;
        if (FAILED(control_->get_Playing(&playing)))
            playing = VARIANT_FALSE;
    }
    if (playing) {
        playState_ = kFlashPlaying;
    } else if (playState_ != kFlashEnded) {
        // The state changes before the callback runs, so a poll made from inside it does not
        // report the same end again. If the control plays once more, the next end is reported
        // anew.
        playState_ = kFlashEnded;
        if (onEnded_)
            onEnded_(endedObject_, this);
    }
}

void FlashHost::RenderMovie()
{
    if (!oleObject_ || !surfaceDC_)
        return;
    const RECT area = {0, 0, width_, height_};
    const COLORREF previous = ::SetBkColor(surfaceDC_, bkColor_);
    // With a count of 0 no character is drawn; ETO_OPAQUE alone fills the rectangle with the
    // background colour, which is why the key colour is set just before and put back after.
    ExtTextOutA(surfaceDC_, 0, 0, ETO_OPAQUE, &area, "", 0, nullptr);
    ::SetBkColor(surfaceDC_, previous);
    ComPtr<IViewObject> view;
    if (SUCCEEDED(oleObject_->QueryInterface(IID_IViewObject,
                                             reinterpret_cast<void**>(view.GetAddressOf()))) &&
        view) {
        const RECTL bounds = {0, 0, width_, height_};
        view->Draw(DVASPECT_CONTENT, 1, nullptr, nullptr, nullptr, surfaceDC_, &bounds, nullptr,
                   nullptr, 0);
    }
    dirty_ = false;
}

void FlashHost::SetCommandCallback(void* object, CommandCallback callback)
{
    commandObject_ = object;
    onFSCommand_ = callback;
}

void FlashHost::SetEndedCallback(void* object, EndedCallback callback)
{
    endedObject_ = object;
    onEnded_ = callback;
}

void FlashHost::OnCommand(const char* command, const char* arguments)
{
    if (onFSCommand_)
        onFSCommand_(commandObject_, this, command, arguments);
}

IUnknown* FlashHost::GetSite() const
{
    // Borrowed, not owned: no reference is added here or in GetSink, so a caller that keeps the
    // pointer must call AddRef itself.
    return static_cast<IOleInPlaceSiteWindowless*>(site_);
}

IUnknown* FlashHost::GetSink() const
{
    return sink_;
}

} // namespace RenderEngine
