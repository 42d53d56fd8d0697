// A small in-process stand-in for the Shockwave Flash control, built as "flash.ocx" beside the
// Flash tests. It implements what the host uses: the class factory, IOleObject with in-place
// windowless activation, IOleInPlaceObjectWindowless, IViewObject (drawing a known frame: the
// left half of its bounds blue), the scripting calls of IShockwaveFlash and one connection point
// for the event interface. On a timer it invalidates itself through the site. It reports what
// happens in the test program's FlashControlRecord.
#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <map>

#include "render_engine/extensions/shockwave_flash.h"
#include "tests/render_engine/extensions/flash_control/flash_control_record.h"

using RenderEngine::kShockwaveFlashClassId;
using RenderEngine::kShockwaveFlashEventsId;
using RenderEngine::kShockwaveFlashInterfaceId;

namespace {

// Takes the counts and flags when the host program exports no record, so the code can write
// through record without a null check.
FlashControlRecord fallbackRecord;
// DllMain points this at the host's record during process attach, before any factory or control
// exists.
FlashControlRecord* record = &fallbackRecord;

class TestControl;
// A timer set without a window gives its callback only an id, so this map leads from the id back
// to the control. An entry exists exactly as long as its control's timer_ is nonzero.
std::map<UINT_PTR, TestControl*> timers;

void Copy(WCHAR* to, size_t capacity, BSTR text)
{
    // lstrcpynW cuts the text and always ends it with a null: a capacity of 32 keeps at most 31
    // characters. A null BSTR, which COM treats as an empty string, is stored as one. The capacity
    // must not exceed the target array in the record.
    lstrcpynW(to, text ? text : L"", static_cast<int>(capacity));
}

// The commas of a parameter list stand inside its parentheses, so a whole signature passes as one
// macro argument. The generated body leaves output parameters untouched.
#define NOT_IMPLEMENTED(signature)                                                                 \
    HRESULT STDMETHODCALLTYPE signature override                                                   \
    {                                                                                              \
        return E_NOTIMPL;                                                                          \
    }

// Each base brings its own IUnknown, but the one set of AddRef, Release and QueryInterface
// overrides them all, so every interface shares references_. The control deletes itself when that
// count reaches zero.
class TestControl final : public IOleObject,
                          public IOleInPlaceObjectWindowless,
                          public IViewObject,
                          public IShockwaveFlash,
                          public IConnectionPointContainer {
public:
    TestControl()
    {
        // liveObjects drops again in the destructor and decides whether the library may unload;
        // objectsCreated only grows.
        InterlockedIncrement(&record->liveObjects);
        InterlockedIncrement(&record->objectsCreated);
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        *object = nullptr;
        // COM identifies an object by its IUnknown pointer, so this must always be the same base.
        // The cast is also needed because the conversion to IUnknown is ambiguous with several
        // bases.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IOleObject))
            *object = static_cast<IOleObject*>(this);
        else if (IsEqualIID(id, IID_IOleWindow) || IsEqualIID(id, IID_IOleInPlaceObject) ||
                 IsEqualIID(id, IID_IOleInPlaceObjectWindowless))
            *object = static_cast<IOleInPlaceObjectWindowless*>(this);
        else if (IsEqualIID(id, IID_IViewObject))
            *object = static_cast<IViewObject*>(this);
        else if (IsEqualIID(id, kShockwaveFlashInterfaceId) || IsEqualIID(id, IID_IDispatch))
            *object = static_cast<IShockwaveFlash*>(this);
        else if (IsEqualIID(id, IID_IConnectionPointContainer))
            *object = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is copied first, since references_ no longer exists after the delete.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override
    {
        // The new site is counted before the old one is released, so passing the same site again
        // cannot destroy it in between. A null site just drops the current one.
        if (site)
            site->AddRef();
        DropClientSite();
        clientSite_ = site;
        record->holdsClientSite = site != nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override
    {
        *site = clientSite_;
        if (clientSite_)
            clientSite_->AddRef();
        return S_OK;
    }
    NOT_IMPLEMENTED(SetHostNames(LPCOLESTR, LPCOLESTR))
    HRESULT STDMETHODCALLTYPE Close(DWORD) override
    {
        // The timer goes first, so no tick reaches a site that is being deactivated. The client
        // site stays held until SetClientSite replaces it or the control is destroyed. A second
        // Close finds no timer and no windowless site and only sets the flags again.
        StopTimer();
        if (windowlessSite_) {
            windowlessSite_->OnInPlaceDeactivateEx(TRUE);
            windowlessSite_->Release();
            windowlessSite_ = nullptr;
        }
        record->windowlessActive = FALSE;
        record->closed = TRUE;
        return S_OK;
    }
    NOT_IMPLEMENTED(SetMoniker(DWORD, IMoniker*))
    NOT_IMPLEMENTED(GetMoniker(DWORD, DWORD, IMoniker**))
    NOT_IMPLEMENTED(InitFromData(IDataObject*, BOOL, DWORD))
    NOT_IMPLEMENTED(GetClipboardData(DWORD, IDataObject**))
    // In-place activation the way a windowless control does it.
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND,
                                     LPCRECT) override
    {
        if (verb != OLEIVERB_INPLACEACTIVATE || !site)
            return E_NOTIMPL;
        IOleInPlaceSiteWindowless* windowless = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSiteWindowless,
                                        reinterpret_cast<void**>(&windowless))))
            return E_FAIL;
        // The raw answer is kept and compared with S_OK below, because S_FALSE means no but would
        // pass a SUCCEEDED test.
        record->canWindowlessActivate = windowless->CanWindowlessActivate();
        BOOL noRedraw = FALSE;
        windowless->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = nullptr;
        RECT position, clip;
        OLEINPLACEFRAMEINFO frameInfo = {};
        // The caller has to fill in the structure's size before handing it to GetWindowContext.
        frameInfo.cb = sizeof frameInfo;
        windowless->GetWindowContext(&frame, &document, &position, &clip, &frameInfo);
        // The reference gained from QueryInterface moves into the member; Close or the destructor
        // gives it back.
        windowlessSite_ = windowless;
        record->windowlessActive = record->canWindowlessActivate == S_OK;
        // Started last, because OnTimer does nothing until windowlessSite_ is set.
        StartTimer();
        return S_OK;
    }
    NOT_IMPLEMENTED(EnumVerbs(IEnumOLEVERB**))
    NOT_IMPLEMENTED(Update())
    NOT_IMPLEMENTED(IsUpToDate())
    NOT_IMPLEMENTED(GetUserClassID(CLSID*))
    NOT_IMPLEMENTED(GetUserType(DWORD, LPOLESTR*))
    NOT_IMPLEMENTED(SetExtent(DWORD, SIZEL*))
    NOT_IMPLEMENTED(GetExtent(DWORD, SIZEL*))
    NOT_IMPLEMENTED(Advise(IAdviseSink*, DWORD*))
    NOT_IMPLEMENTED(Unadvise(DWORD))
    NOT_IMPLEMENTED(EnumAdvise(IEnumSTATDATA**))
    NOT_IMPLEMENTED(GetMiscStatus(DWORD, DWORD*))
    NOT_IMPLEMENTED(SetColorScheme(LOGPALETTE*))

    // IOleInPlaceObjectWindowless
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_FAIL; }
    NOT_IMPLEMENTED(ContextSensitiveHelp(BOOL))
    NOT_IMPLEMENTED(InPlaceDeactivate())
    NOT_IMPLEMENTED(UIDeactivate())
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override
    {
        // Only the position is recorded; the clip rectangle is ignored.
        record->objectRect = *position;
        return S_OK;
    }
    NOT_IMPLEMENTED(ReactivateAndUndo())
    NOT_IMPLEMENTED(OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT*))
    NOT_IMPLEMENTED(GetDropTarget(IDropTarget**))

    // IViewObject: the known frame.
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                   LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                   ULONG_PTR) override
    {
        if (aspect != DVASPECT_CONTENT || !dc || !bounds)
            return E_INVALIDARG;
        record->drawBounds = *bounds;
        // The middle is computed from both edges, so bounds that don't start at zero work too:
        // left 10 and right 110 give a split at 60. FillRect leaves out the right and bottom
        // edges, so columns 10 to 59 turn blue and the rest keeps what the host had drawn there.
        const RECT left = {bounds->left, bounds->top, (bounds->left + bounds->right) / 2,
                           bounds->bottom};
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &left, blue);
        DeleteObject(blue);
        // Counted after painting, so rejected calls don't show up in draws.
        InterlockedIncrement(&record->draws);
        return S_OK;
    }
    NOT_IMPLEMENTED(GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**))
    NOT_IMPLEMENTED(Freeze(DWORD, LONG, void*, DWORD*))
    NOT_IMPLEMENTED(Unfreeze(DWORD))
    NOT_IMPLEMENTED(SetAdvise(DWORD, DWORD, IAdviseSink*))
    NOT_IMPLEMENTED(GetAdvise(DWORD*, DWORD*, IAdviseSink**))

    // IDispatch of the scripting interface: not needed by the host.
    NOT_IMPLEMENTED(GetTypeInfoCount(UINT*))
    NOT_IMPLEMENTED(GetTypeInfo(UINT, LCID, ITypeInfo**))
    NOT_IMPLEMENTED(GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*))
    NOT_IMPLEMENTED(Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*))

    // IShockwaveFlash
    NOT_IMPLEMENTED(get_ReadyState(long*))
    NOT_IMPLEMENTED(get_TotalFrames(long*))
    HRESULT STDMETHODCALLTYPE get_Playing(VARIANT_BOOL* playing) override
    {
        *playing = record->playing ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    NOT_IMPLEMENTED(put_Playing(VARIANT_BOOL))
    NOT_IMPLEMENTED(get_Quality(int*))
    NOT_IMPLEMENTED(put_Quality(int))
    NOT_IMPLEMENTED(get_ScaleMode(int*))
    NOT_IMPLEMENTED(put_ScaleMode(int))
    NOT_IMPLEMENTED(get_AlignMode(int*))
    NOT_IMPLEMENTED(put_AlignMode(int))
    NOT_IMPLEMENTED(get_BackgroundColor(long*))
    NOT_IMPLEMENTED(put_BackgroundColor(long))
    NOT_IMPLEMENTED(get_Loop(VARIANT_BOOL*))
    NOT_IMPLEMENTED(put_Loop(VARIANT_BOOL))
    NOT_IMPLEMENTED(get_Movie(BSTR*))
    // A new movie keeps the play state: only Play starts it.
    HRESULT STDMETHODCALLTYPE put_Movie(BSTR movie) override
    {
        // A refusal returns before the copy, so the record keeps the previous movie.
        if (record->refuseMovie)
            return E_FAIL;
        Copy(record->movie, MAX_PATH, movie);
        return S_OK;
    }
    NOT_IMPLEMENTED(get_FrameNum(long*))
    NOT_IMPLEMENTED(put_FrameNum(long))
    NOT_IMPLEMENTED(SetZoomRect(long, long, long, long))
    NOT_IMPLEMENTED(Zoom(int))
    NOT_IMPLEMENTED(Pan(long, long, int))
    HRESULT STDMETHODCALLTYPE Play() override
    {
        // Refused calls change neither the count nor the play state, so plays counts successful
        // starts only.
        if (record->refusePlay)
            return E_FAIL;
        ++record->plays;
        record->playing = TRUE;
        return S_OK;
    }
    NOT_IMPLEMENTED(Stop())
    NOT_IMPLEMENTED(Back())
    NOT_IMPLEMENTED(Forward())
    NOT_IMPLEMENTED(Rewind())
    HRESULT STDMETHODCALLTYPE StopPlay() override
    {
        // Counted even when nothing is playing, so the record shows each call the host makes.
        ++record->stopPlays;
        record->playing = FALSE;
        return S_OK;
    }
    NOT_IMPLEMENTED(GotoFrame(long))
    NOT_IMPLEMENTED(CurrentFrame(long*))
    HRESULT STDMETHODCALLTYPE IsPlaying(VARIANT_BOOL* playing) override
    {
        return get_Playing(playing);
    }
    NOT_IMPLEMENTED(PercentLoaded(long*))
    NOT_IMPLEMENTED(FrameLoaded(long, VARIANT_BOOL*))
    NOT_IMPLEMENTED(FlashVersion(long*))
    NOT_IMPLEMENTED(get_WMode(BSTR*))
    HRESULT STDMETHODCALLTYPE put_WMode(BSTR mode) override
    {
        Copy(record->wmode, 32, mode);
        return S_OK;
    }

    // IConnectionPointContainer: one point, for the event interface.
    NOT_IMPLEMENTED(EnumConnectionPoints(IEnumConnectionPoints**))
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID id, IConnectionPoint** point) override
    {
        *point = nullptr;
        if (!IsEqualIID(id, kShockwaveFlashEventsId))
            return CONNECT_E_NOCONNECTION;
        *point = &eventPoint_;
        // The point has no count of its own, so the reference handed out is one on the control.
        AddRef();
        return S_OK;
    }

    // Calls the subscribed sink directly on the caller's thread and returns the sink's result, or
    // E_FAIL when nobody has subscribed.
    HRESULT Fire(DISPID id, const WCHAR* first, const WCHAR* second)
    {
        IDispatch* sink = eventPoint_.sink;
        if (!sink)
            return E_FAIL;
        VARIANT arguments[2];
        VariantInit(&arguments[0]);
        VariantInit(&arguments[1]);
        // IDispatch takes arguments in reverse order: for first "a" and second "b", arguments[0]
        // holds "b" and arguments[1] holds "a".
        V_VT(&arguments[1]) = VT_BSTR;
        V_BSTR(&arguments[1]) = SysAllocString(first);
        V_VT(&arguments[0]) = VT_BSTR;
        V_BSTR(&arguments[0]) = SysAllocString(second);
        DISPPARAMS parameters = {arguments, nullptr, 2, 0};
        const HRESULT result =
            sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
        // The caller owns the arguments of Invoke, so the strings are freed here; a sink that
        // wants to keep them must copy them.
        VariantClear(&arguments[0]);
        VariantClear(&arguments[1]);
        return result;
    }

    // The control created last, which FireFlashEvent talks to. It holds no reference, so the
    // destructor has to clear it.
    static TestControl* current;

private:
    // Private, so that a control can only end through Release. It also cleans up after a host that
    // never called Close or Unadvise.
    ~TestControl()
    {
        StopTimer();
        if (windowlessSite_)
            windowlessSite_->Release();
        DropClientSite();
        if (eventPoint_.sink)
            eventPoint_.sink->Release();
        // An older control that dies late must not clear the pointer to a newer one.
        if (current == this)
            current = nullptr;
        InterlockedDecrement(&record->liveObjects);
    }
    void DropClientSite()
    {
        if (clientSite_)
            clientSite_->Release();
        clientSite_ = nullptr;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        // KillTimer does not remove a tick already waiting in the message queue, so an id may
        // arrive whose control is gone. The lookup drops it.
        auto found = timers.find(id);
        if (found == timers.end() || !found->second->windowlessSite_)
            return;
        InterlockedIncrement(&record->invalidations);
        // One pixel is enough to make the site see a redraw request.
        const RECT corner = {0, 0, 1, 1};
        found->second->windowlessSite_->InvalidateRect(&corner, FALSE);
    }
    void StartTimer()
    {
        // An interval of 0 turns the timer off, and a running timer is never replaced.
        if (record->invalidateIntervalMs == 0 || timer_)
            return;
        // Without a window the requested id is ignored and the system picks one, returning 0 on
        // failure. The ticks arrive through the message loop of the thread that called DoVerb.
        timer_ = SetTimer(nullptr, 0, record->invalidateIntervalMs, OnTimer);
        if (timer_)
            timers[timer_] = this;
    }
    // May be called repeatedly, as happens when Close is followed by the destructor.
    void StopTimer()
    {
        if (!timer_)
            return;
        KillTimer(nullptr, timer_);
        timers.erase(timer_);
        timer_ = 0;
    }

    // Starts at one for the creator, which CreateInstance gives up once the caller has its own
    // reference.
    ULONG references_ = 1;
    IOleClientSite* clientSite_ = nullptr;
    IOleInPlaceSiteWindowless* windowlessSite_ = nullptr;
    UINT_PTR timer_ = 0;

    // The event interface's connection point, a part of the control sharing its count.
    struct EventPoint : public IConnectionPoint {
        explicit EventPoint(TestControl* owner) : owner(owner) {}
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
        {
            *object = nullptr;
            // The point answers for itself only; the control's interfaces can't be reached from
            // here.
            if (!IsEqualIID(id, IID_IUnknown) && !IsEqualIID(id, IID_IConnectionPoint))
                return E_NOINTERFACE;
            *object = this;
            AddRef();
            return S_OK;
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return owner->AddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return owner->Release(); }
        NOT_IMPLEMENTED(GetConnectionInterface(IID*))
        NOT_IMPLEMENTED(GetConnectionPointContainer(IConnectionPointContainer**))
        HRESULT STDMETHODCALLTYPE Advise(IUnknown* subscriber, DWORD* cookie) override
        {
            // There is room for one subscriber, so a second Advise fails until Unadvise clears the
            // sink.
            if (sink)
                return CONNECT_E_ADVISELIMIT;
            // The reference that QueryInterface adds stays in sink until Unadvise or the control's
            // destructor releases it.
            if (FAILED(subscriber->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink))))
                return CONNECT_E_CANNOTCONNECT;
            record->holdsSink = TRUE;
            *cookie = kCookie;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override
        {
            // The cookie is the same for each subscription, so the sink check is what makes a
            // second Unadvise fail.
            if (cookie != kCookie || !sink)
                return CONNECT_E_NOCONNECTION;
            sink->Release();
            sink = nullptr;
            record->holdsSink = FALSE;
            return S_OK;
        }
        NOT_IMPLEMENTED(EnumConnections(IEnumConnections**))

        static constexpr DWORD kCookie = 7;
        // Not counted: the point is a member of its owner and cannot outlive it.
        TestControl* owner;
        IDispatch* sink = nullptr;
    };
    EventPoint eventPoint_{this};
};

TestControl* TestControl::current = nullptr;

class TestFactory final : public IClassFactory {
public:
    // Live factories count towards DllCanUnloadNow just as controls do.
    TestFactory() { InterlockedIncrement(&record->liveFactories); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        *object = nullptr;
        if (!IsEqualIID(id, IID_IUnknown) && !IsEqualIID(id, IID_IClassFactory))
            return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            InterlockedDecrement(&record->liveFactories);
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override
    {
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        TestControl* control = new TestControl;
        // The new control starts with one reference and QueryInterface adds the caller's, making
        // two; the Release below leaves one. For an unsupported interface that Release destroys
        // the control, and current keeps its earlier value.
        const HRESULT result = control->QueryInterface(id, object);
        if (SUCCEEDED(result))
            TestControl::current = control;
        control->Release();
        return result;
    }
    // Locks are not counted, so only live controls and factories make DllCanUnloadNow answer
    // S_FALSE.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ULONG references_ = 1;
};

} // namespace

extern "C" {

__declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID id, void** object)
{
    *object = nullptr;
    if (!IsEqualCLSID(classId, kShockwaveFlashClassId))
        return CLASS_E_CLASSNOTAVAILABLE;
    TestFactory* factory = new TestFactory;
    // Same pattern as in CreateInstance: the caller ends up with the only reference, or the
    // factory is destroyed on failure.
    const HRESULT result = factory->QueryInterface(id, object);
    factory->Release();
    return result;
}

__declspec(dllexport) HRESULT WINAPI DllCanUnloadNow()
{
    return record->liveObjects == 0 && record->liveFactories == 0 ? S_OK : S_FALSE;
}

__declspec(dllexport) HRESULT WINAPI
    FireFlashEvent(DISPID id, const WCHAR* first, const WCHAR* second)
{
    // E_FAIL covers both having no live current control and having one without a sink.
    return TestControl::current ? TestControl::current->Fire(id, first, second) : E_FAIL;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        // A null module name means the running program itself, which has to export the variable
        // under exactly this name. The detour through void* turns the function pointer from
        // GetProcAddress into a data pointer.
        auto* found = reinterpret_cast<FlashControlRecord*>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA(nullptr), "flashControlRecord")));
        if (found)
            record = found;
        // Counted after the switch, so the load shows up in the host's record.
        InterlockedIncrement(&record->libraryLoads);
    } else if (reason == DLL_PROCESS_DETACH) {
        InterlockedIncrement(&record->libraryUnloads);
    }
    return TRUE;
}

} // extern "C"
