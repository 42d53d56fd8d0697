// The Flash host and widget with the test control "flash.ocx" that lies beside this program.
#include <windows.h>

#include <ocidl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render_engine/core/resource_manager.h"
#include "render_engine/extensions/builtin_types.h"
#include "render_engine/extensions/flash.h"
#include "render_engine/extensions/flash_host.h"
#include "render_engine/extensions/shockwave_flash.h"
#include "render_engine/widgets/widget_layer.h"
#include "tests/render_engine/extensions/flash_control/flash_control_record.h"
#include "tests/render_engine/widgets/test_texture.h"
#include "tests/render_engine/widgets/widget_test_support.h"

// The test control finds this record in the program and reports to it.
extern "C" {
// The export lets the control look the record up by name in the program's module, and the C
// linkage around it keeps that name free of C++ decoration.
__declspec(dllexport) FlashControlRecord flashControlRecord;
}

using namespace RenderEngine;
using TestSupport::TestCanvasTarget;
using TestSupport::TestTexture;

namespace {

FlashControlRecord& Control()
{
    return flashControlRecord;
}

// Converts with the system's ANSI code page. The buffer starts with one wide character for each
// byte, which is enough, and is then cut to the number written: two double-byte characters take 4
// bytes and leave a length of 2.
std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    return wide;
}

std::string CurrentFolder()
{
    char folder[MAX_PATH];
    // The call returns the length without the ending zero. It has filled the buffer by the time
    // the string is built from it, whichever argument is evaluated first.
    return std::string(folder, GetCurrentDirectoryA(sizeof folder, folder));
}

bool LibraryLoaded()
{
    // GetModuleHandle adds no reference, so asking does not keep the library loaded.
    return GetModuleHandleA("flash.ocx") != nullptr;
}

// Runs the thread's messages (the control's timer among them) until done() or a second passed.
bool PumpUntil(const std::function<bool()>& done)
{
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps round to 0.
    while (!done() && GetTickCount() - start < 1000) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(1);
    }
    // Asked once more, so a condition met in the last round still counts after the time is up.
    return done();
}

class FlashHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is one global for the whole program, so each test starts by clearing counts,
        // flags and texts of the one before. This has to happen before a control is created, as
        // the control reports into it from then on.
        Control() = {};
        // Lets the control invalidate itself every 10 ms, which the test that waits for an
        // invalidation relies on.
        Control().invalidateIntervalMs = 10;
    }
};

TEST_F(FlashHostTest, CreatesTheControlThroughTheLibraryAndActivatesItWindowless)
{
    FlashHost* host = FlashHost::CreateHost();
    ASSERT_TRUE(host->HasControl());
    EXPECT_TRUE(LibraryLoaded());
    EXPECT_EQ(Control().objectsCreated, 1);
    EXPECT_EQ(Control().liveFactories, 0) << "the class factory is released at once";
    EXPECT_STREQ(Control().wmode, L"Transparent");
    EXPECT_EQ(Control().canWindowlessActivate, S_OK);
    EXPECT_TRUE(Control().windowlessActive);
    EXPECT_TRUE(Control().holdsClientSite);
    EXPECT_TRUE(Control().holdsSink);
    // 400 by 300 is the size a host has before anyone sets one, and the control must be given the
    // same rectangle.
    EXPECT_EQ(host->GetWidth(), 400);
    EXPECT_EQ(host->GetHeight(), 300);
    EXPECT_EQ(Control().objectRect.right, 400);
    EXPECT_EQ(Control().objectRect.bottom, 300);
    EXPECT_TRUE(host->IsDirty()) << "a new surface";
    delete host;
}

TEST_F(FlashHostTest, TheSiteAnswersAsAWindowlessSiteWithoutAWindow)
{
    FlashHost* host = FlashHost::CreateHost();
    IOleInPlaceSiteWindowless* site = nullptr;
    IOleClientSite* client = nullptr;
    // Both interfaces come from the same site object, and each successful query adds a reference
    // that is released at the end of the test.
    ASSERT_EQ(host->GetSite()->QueryInterface(IID_IOleInPlaceSiteWindowless,
                                              reinterpret_cast<void**>(&site)),
              S_OK);
    ASSERT_EQ(
        host->GetSite()->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&client)),
        S_OK);
    HWND window = nullptr;
    HDC dc = nullptr;
    // Starts as a pointer that is not null, so the check after the loop proves that GetMoniker
    // clears it even though it fails.
    IMoniker* moniker = reinterpret_cast<IMoniker*>(1);
    IOleContainer* container = nullptr;
    BOOL noRedraw = FALSE;
    RECT rect = {1, 2, 3, 4};
    LRESULT result = 0;
    // Each row holds a call and the result a windowless site owes the control. The calls sit in
    // lambdas, so they run in the loop below and a wrong result is reported with its name.
    // GetWindow must fail because the host has no window to offer.
    const struct {
        const char* call;
        std::function<HRESULT()> run;
        HRESULT expected;
    } cases[] = {
        {"GetWindow", [&] { return site->GetWindow(&window); }, E_FAIL},
        {"ContextSensitiveHelp", [&] { return site->ContextSensitiveHelp(TRUE); }, S_OK},
        {"CanInPlaceActivate", [&] { return site->CanInPlaceActivate(); }, S_OK},
        {"OnInPlaceActivate", [&] { return site->OnInPlaceActivate(); }, S_OK},
        {"OnUIActivate", [&] { return site->OnUIActivate(); }, S_OK},
        {"Scroll",
         [&] {
             return site->Scroll(SIZE{1, 1});
         },
         S_OK},
        {"OnUIDeactivate", [&] { return site->OnUIDeactivate(FALSE); }, S_OK},
        {"OnInPlaceDeactivate", [&] { return site->OnInPlaceDeactivate(); }, S_OK},
        {"DiscardUndoState", [&] { return site->DiscardUndoState(); }, S_OK},
        {"DeactivateAndUndo", [&] { return site->DeactivateAndUndo(); }, S_OK},
        {"OnPosRectChange", [&] { return site->OnPosRectChange(&rect); }, S_OK},
        {"OnInPlaceActivateEx", [&] { return site->OnInPlaceActivateEx(&noRedraw, 0); }, S_OK},
        {"OnInPlaceDeactivateEx", [&] { return site->OnInPlaceDeactivateEx(TRUE); }, S_OK},
        {"RequestUIActivate", [&] { return site->RequestUIActivate(); }, S_FALSE},
        {"CanWindowlessActivate", [&] { return site->CanWindowlessActivate(); }, S_OK},
        {"GetCapture", [&] { return site->GetCapture(); }, S_FALSE},
        {"SetCapture", [&] { return site->SetCapture(TRUE); }, S_FALSE},
        {"GetFocus", [&] { return site->GetFocus(); }, S_OK},
        {"SetFocus", [&] { return site->SetFocus(TRUE); }, S_OK},
        {"GetDC", [&] { return site->GetDC(nullptr, 0, &dc); }, E_INVALIDARG},
        {"ReleaseDC", [&] { return site->ReleaseDC(nullptr); }, E_INVALIDARG},
        {"ScrollRect", [&] { return site->ScrollRect(1, 1, &rect, &rect); }, S_OK},
        {"AdjustRect", [&] { return site->AdjustRect(&rect); }, S_OK},
        {"AdjustRect without a rectangle", [&] { return site->AdjustRect(nullptr); }, E_INVALIDARG},
        {"OnDefWindowMessage", [&] { return site->OnDefWindowMessage(0, 0, 0, &result); }, S_FALSE},
        {"SaveObject", [&] { return client->SaveObject(); }, S_OK},
        {"GetMoniker", [&] { return client->GetMoniker(0, 0, &moniker); }, E_NOTIMPL},
        {"GetContainer", [&] { return client->GetContainer(&container); }, E_NOINTERFACE},
        {"ShowObject", [&] { return client->ShowObject(); }, E_NOTIMPL},
        {"OnShowWindow", [&] { return client->OnShowWindow(TRUE); }, E_NOTIMPL},
        {"RequestNewObjectLayout", [&] { return client->RequestNewObjectLayout(); }, E_NOTIMPL},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.run(), test.expected) << test.call;
    EXPECT_EQ(moniker, nullptr);

    // Any invalidation marks the whole movie.
    for (int invalidation = 0; invalidation < 2; ++invalidation) {
        // Rendering clears the mark, so each round starts clean: the first tests InvalidateRect
        // and the second InvalidateRgn.
        host->RenderMovie();
        ASSERT_FALSE(host->IsDirty());
        EXPECT_EQ(invalidation ? site->InvalidateRgn(nullptr, FALSE)
                               : site->InvalidateRect(&rect, TRUE),
                  S_OK);
        EXPECT_TRUE(host->IsDirty());
    }

    // Both pointers start out as something other than null, so finding null later means the site
    // wrote it.
    IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
    IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
    RECT position, clip;
    OLEINPLACEFRAMEINFO info;
    // Filled with a pattern for the same reason: a window handle and an accelerator count of zero
    // can then come from the site alone. The caller sets cb, and it must come back unchanged.
    memset(&info, 0x55, sizeof info);
    info.cb = sizeof info;
    EXPECT_EQ(site->GetWindowContext(&frame, &document, &position, &clip, &info), S_OK);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(position.right, 400);
    EXPECT_EQ(clip.bottom, 300);
    EXPECT_EQ(info.cb, sizeof info);
    EXPECT_EQ(info.hwndFrame, nullptr);
    EXPECT_EQ(info.cAccelEntries, 0u);

    // The site also answers for the movie's event interface, but not for plain IDispatch.
    const struct {
        const IID* id;
        HRESULT expected;
    } interfaces[] = {
        {&IID_IUnknown, S_OK},
        {&IID_IOleWindow, S_OK},
        {&IID_IOleInPlaceSite, S_OK},
        {&IID_IOleInPlaceSiteEx, S_OK},
        {&kShockwaveFlashEventsId, S_OK},
        {&IID_IDispatch, E_NOTIMPL},
    };
    for (const auto& query : interfaces) {
        // The value 1 is neither null nor an object, so it shows whether the query wrote its
        // result at all.
        IUnknown* object = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(site->QueryInterface(*query.id, reinterpret_cast<void**>(&object)),
                  query.expected);
        // A query that succeeds must give an object, and one that fails must set the pointer to
        // null.
        if (object == reinterpret_cast<IUnknown*>(1) || (query.expected == S_OK) != !!object)
            ADD_FAILURE() << "the result pointer of an interface query";
        if (object)
            object->Release();
    }
    // The references go back before the host is deleted.
    client->Release();
    site->Release();
    delete host;
}

// Collects what the command callback receives. The host passes back the pointer it was given, so a
// static function can reach the object. The texts are copied, and command and arguments are joined
// by a bar, as in "quit|text".
struct Commands {
    std::vector<std::string> received;
    static void Record(void* self, FlashHost*, const char* command, const char* arguments)
    {
        static_cast<Commands*>(self)->received.push_back(std::string(command) + "|" + arguments);
    }
};

TEST_F(FlashHostTest, TheSinkPassesFSCommandsOnInTheAnsiCodePage)
{
    FlashHost* host = FlashHost::CreateHost();
    Commands commands;
    host->SetCommandCallback(&commands, Commands::Record);
    // The control's library is loaded by now, as the host holds it, so the export can be found.
    auto fire = reinterpret_cast<FireFlashEventFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("flash.ocx"), "FireFlashEvent")));
    ASSERT_NE(fire, nullptr);
    const std::string chinese = "\xD6\xD0\xCE\xC4"; // GBK
    // The bytes become wide characters on the way to the sink and must reach the callback as the
    // same bytes again.
    EXPECT_EQ(fire(kFlashEventFSCommand, L"quit", Wide(chinese).c_str()), S_OK);
    EXPECT_EQ(fire(kFlashEventProgress, L"", L""), S_OK);
    EXPECT_EQ(fire(kFlashEventReadyState, L"", L""), S_OK);
    // An id that is none of the three above is refused, even with the text of a real command.
    EXPECT_EQ(fire(151, L"quit", L""), DISP_E_MEMBERNOTFOUND);
    // Progress and ready state were accepted but not passed on, so the callback ran once.
    ASSERT_EQ(commands.received.size(), 1u);
    EXPECT_EQ(commands.received[0], "quit|" + chinese);

    IDispatch* sink = nullptr;
    EXPECT_EQ(
        host->GetSink()->QueryInterface(kShockwaveFlashEventsId, reinterpret_cast<void**>(&sink)),
        S_OK);
    UINT count = 0;
    EXPECT_EQ(sink->GetTypeInfoCount(&count), E_NOTIMPL);
    void* other = nullptr;
    // The sink does not answer for the site's interfaces, and the result pointer must be null
    // after the refusal.
    EXPECT_EQ(sink->QueryInterface(IID_IOleClientSite, &other), E_NOTIMPL);
    EXPECT_EQ(other, nullptr);
    sink->Release();
    delete host;
}

TEST_F(FlashHostTest, AnInvalidationOfTheControlIsRenderedAtTheNextFrame)
{
    FlashHost* host = FlashHost::CreateHost();
    host->RenderMovie();
    EXPECT_FALSE(host->IsDirty());
    // A new host starts dirty, and rendering it once asks the control for one drawing.
    EXPECT_EQ(Control().draws, 1);
    EXPECT_EQ(Control().drawBounds.right, 400);
    EXPECT_EQ(Control().drawBounds.bottom, 300);
    // The control's timer works through window messages, so the test has to run them. The
    // invalidation just marks the host as dirty; drawing waits for the next RenderMovie.
    EXPECT_TRUE(PumpUntil([] { return Control().invalidations > 0; }));
    EXPECT_TRUE(host->IsDirty());
    delete host;
}

TEST_F(FlashHostTest, RelativeMoviePathsAreTakenFromTheCurrentFolder)
{
    FlashHost* host = FlashHost::CreateHost();
    const std::string here = CurrentFolder();
    const struct {
        const char* folder; // null: the test's folder
        const char* path;
        std::string expected;
    } cases[] = {
        {nullptr, "movie.swf", here + "\\movie.swf"},
        {nullptr, "\\skin\\movie.swf", here + "\\skin\\movie.swf"},
        {nullptr, "D:\\movies\\intro.swf", "D:\\movies\\intro.swf"},
        {nullptr, "http://127.0.0.1/intro.swf", "http://127.0.0.1/intro.swf"},
        {"C:\\", "movie.swf", "C:\\movie.swf"},
        {"C:\\", "\\movie.swf", "C:\\movie.swf"},
    };
    for (const auto& test : cases) {
        // Set for every case, so that no row depends on the folder the row before it chose.
        ASSERT_TRUE(SetCurrentDirectoryA(test.folder ? test.folder : here.c_str()));
        EXPECT_TRUE(host->LoadMovie(test.path));
        EXPECT_EQ(std::wstring(Control().movie), Wide(test.expected)) << test.path;
    }
    // The current folder belongs to the whole process, and later tests look for their files from
    // it.
    SetCurrentDirectoryA(here.c_str());
    delete host;
}

TEST_F(FlashHostTest, OnlyTheFirstStopReachesTheControlAndLaterLoadsDoNotPlay)
{
    FlashHost* host = FlashHost::CreateHost();
    EXPECT_TRUE(host->LoadMovie("a.swf"));
    EXPECT_EQ(host->GetPlayState(), kFlashPlaying);
    host->StopMovie();
    // The movie is already stopped, so this call must not reach the control; its count stays at 1.
    host->StopMovie();
    EXPECT_EQ(Control().stopPlays, 1);
    EXPECT_EQ(host->GetPlayState(), kFlashIdle);
    EXPECT_TRUE(host->LoadMovie("b.swf"));
    // Still the Play of a.swf: once a movie was stopped, the next one is loaded but not started.
    EXPECT_EQ(Control().plays, 1);
    EXPECT_FALSE(Control().playing);
    delete host;

    // The flag is set before the second host is created, whose control then reports a failed Play
    // as a failed load.
    Control().refusePlay = TRUE;
    host = FlashHost::CreateHost();
    EXPECT_FALSE(host->LoadMovie("a.swf")) << "the control refused to play";
    delete host;
}

TEST_F(FlashHostTest, AMovieTheControlRefusesIsNotPlayed)
{
    Control().refuseMovie = TRUE;
    FlashHost* host = FlashHost::CreateHost();
    EXPECT_FALSE(host->LoadMovie("a.swf"));
    // The host gives up as soon as the movie is refused and does not go on to Play.
    EXPECT_EQ(Control().plays, 0);
    EXPECT_EQ(host->GetPlayState(), kFlashIdle);
    delete host;
}

// Counts the calls of the ended callback.
struct Endings {
    int count = 0;
    static void Record(void* self, FlashHost*) { ++static_cast<Endings*>(self)->count; }
};

TEST_F(FlashHostTest, AMovieThatStopsPlayingHasEndedOnce)
{
    FlashHost* host = FlashHost::CreateHost();
    Endings endings;
    host->SetEndedCallback(&endings, Endings::Record);
    host->LoadMovie("a.swf");
    // While the control still plays, polling changes nothing.
    host->PollState();
    EXPECT_EQ(host->GetPlayState(), kFlashPlaying);
    // Stands in for a movie that has run to its end. The host learns of it at the next PollState.
    Control().playing = FALSE;
    host->PollState();
    // The second poll finds the end already noted and must not call the callback again.
    host->PollState();
    EXPECT_EQ(host->GetPlayState(), kFlashEnded);
    EXPECT_EQ(endings.count, 1);
    host->StopMovie();
    EXPECT_EQ(Control().stopPlays, 0) << "an ended movie is not stopped";
    delete host;
}

TEST_F(FlashHostTest, DestructionReleasesEveryReferenceAndUnloadsTheLibrary)
{
    FlashHost* host = FlashHost::CreateHost();
    IUnknown* site = host->GetSite();
    IUnknown* sink = host->GetSink();
    // The test's own references keep site and sink alive after the host is gone. When Release
    // returns 0 at the end, neither the host nor the control had kept one.
    site->AddRef();
    sink->AddRef();
    delete host;
    EXPECT_EQ(Control().liveObjects, 0);
    EXPECT_TRUE(Control().closed);
    EXPECT_FALSE(Control().holdsClientSite);
    EXPECT_FALSE(Control().holdsSink);
    // The library can go because no object in it is left; the record can still be read, as it lies
    // in the program.
    EXPECT_FALSE(LibraryLoaded());
    EXPECT_EQ(Control().libraryUnloads, Control().libraryLoads);
    EXPECT_EQ(site->Release(), 0u) << "only the test's reference was left";
    EXPECT_EQ(sink->Release(), 0u);
}

// The widget with the control: a red background, a Flash widget over part of it.
const char kScript[] = R"({
    "Widget": {
        "Main": { "Sprite": "red", "TileMode": 3, "Widgets": ["Movie"] },
        "Movie": { "Type": "Flash", "Left": 4, "Top": 2, "Width": 40, "Height": 20,
                   "Alpha": 128, "BkColor": "0,255,0", "File": "intro.swf", "AutoPlay": 0 }
    }
})";

constexpr Pixel kRed = 0xF800;

// Puts the host test's record to use for a whole skin: a layer with a red background and one Flash
// widget, on a target of 64 by 32 pixels.
class FlashWidgetTest : public FlashHostTest {
protected:
    void SetUp() override
    {
        // Comes first, since clearing the record later would wipe out what the widget's control
        // has reported.
        FlashHostTest::SetUp();
        TestTexture::Pictures() = {{"red", {16, 16, kRed}}};
        manager.SetTextureConstructor(TestTexture::Make);
        // The type "Flash" has to be known before the layer builds its widgets.
        RegisterBuiltinTypes(manager);
        ASSERT_TRUE(manager.LoadScript(kScript, sizeof kScript - 1));
        rectangle view = {0, 0, 64, 32};
        target.Create(nullptr, &manager, false, &view);
        layer = new WidgetLayer;
        // Naming the layer ties it to the "Main" item of the script, which brings the movie widget
        // along as its child.
        layer->SetName("Main");
        target.PushLayer(layer);
        movie = static_cast<Flash*>(layer->GetFirstChild());
        // The cast above checks nothing, so the name confirms that the first child is the one
        // meant.
        ASSERT_TRUE(movie && movie->GetName() == "Movie");
    }
    void Present()
    {
        // The update comes first, as the pixels are read from the frame presented after it. The
        // callback accepts each block without copying it, because At reads the canvas itself.
        target.Update(0.05f);
        target.PresentBlocks([](void*, const WCanvasBlock&, int32_t, int32_t) { return true; },
                             nullptr);
    }
    Pixel At(int x, int y) { return target.GetCanvas()->RowPixels(y)[x]; }

    // Declared before the target and therefore destroyed after it, so the widgets go while their
    // manager still exists.
    ResourceManager manager;
    TestCanvasTarget target;
    WidgetLayer* layer = nullptr;
    Flash* movie = nullptr;
};

TEST_F(FlashWidgetTest, AutoPlayZeroKeepsTheMovieStoppedAcrossALaterLoad)
{
    FlashHost* host = movie->GetHost();
    ASSERT_TRUE(host && host->HasControl());
    EXPECT_TRUE(movie->IsStatic());
    EXPECT_EQ(std::wstring(Control().movie), Wide(CurrentFolder() + "\\intro.swf"));
    EXPECT_EQ(host->GetBkColor(), RGB(0, 255, 0));
    // The widget's size replaces the host's 400 by 300.
    EXPECT_EQ(host->GetWidth(), 40);
    EXPECT_EQ(host->GetHeight(), 20);
    EXPECT_FALSE(Control().playing);
    // "AutoPlay" 0 counts as one stop, and that stop also keeps the later load from playing.
    EXPECT_EQ(host->GetStopCount(), 1);
    EXPECT_TRUE(host->LoadMovie("next.swf"));
    EXPECT_FALSE(Control().playing);
    EXPECT_EQ(Control().stopPlays, 1);
}

TEST_F(FlashWidgetTest, HalfTransparentMovieOverTheBackgroundWithKeyPixelsLeftOut)
{
    Present();
    // Kept for comparison, as the number of drawings for one frame is not fixed.
    const LONG drawn = Control().draws;
    EXPECT_GE(drawn, 1);
    // The box starts at x = 4, so blue is expected from x 4 to 23 and the background from 24 to
    // 43.
    const rectangle box = movie->GetRect();
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 20);
    // The control paints the left half blue; the rest stays in the key colour.
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            const Pixel pixel = At(x, y);
            if (x < box.x + box.width / 2) {
                const int red = pixel >> 11, blue = pixel & 0x1F;
                // Alpha 128 mixes about half of the blue 31 with half of the red 31, so each
                // should be near 15; the range of 9 to 23 leaves room for rounding. Green must be
                // exactly 0, or the key colour would have leaked into the mix.
                ASSERT_TRUE(red > 8 && red < 24 && blue > 8 && blue < 24 && (pixel & 0x7E0) == 0)
                    << "blended at " << x << "," << y << ": " << std::hex << pixel;
            } else {
                ASSERT_EQ(pixel, kRed) << "key colour at " << x << "," << y;
            }
        }
    }
    // The pixel just left of the widget is still background.
    EXPECT_EQ(At(box.x - 1, box.y), kRed);
    Present();
    EXPECT_GT(Control().draws, drawn) << "a rendered movie renders again at the next frame";
}

TEST_F(FlashWidgetTest, RemovingTheWidgetClosesTheControlAndUnloadsItsLibrary)
{
    EXPECT_TRUE(LibraryLoaded());
    // Takes down the layer and its widgets, so layer and movie must not be used after this. The
    // control has to be gone at once, not just when the fixture is destroyed.
    target.Shutdown();
    EXPECT_EQ(Control().liveObjects, 0);
    EXPECT_FALSE(LibraryLoaded());
}

} // namespace
