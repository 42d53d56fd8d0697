// The modal queue with windows of its own: the order and one-at-a-time opening, the windows gone
// before their turn, and the modal windows opened without the queue.
#include <gtest/gtest.h>

#include "app/modal_queue.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

LRESULT CALLBACK QueueWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kOpenModalMessage) {
        OpenQueuedModals();
        return 0;
    }
    if (message == WM_ENABLE)
        OnModalOwnerEnabled(window, wParam != FALSE);
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow()
{
    static const char kClass[] = "ModalQueueTestWindow";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = QueueWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClass;
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void DispatchWaiting()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// What the stand-in modal windows did: "open NAME" and "close NAME", in their order.
std::vector<std::string> seen;

// A modal window's stand-in: its loop dispatches what is waiting, as a real one does.
std::function<void()> Modal(const std::string& name, std::function<void()> inside = nullptr)
{
    return [name, inside] {
        seen.push_back("open " + name + (ModalWindowOpen() ? "" : " (not counted open)"));
        if (inside)
            inside();
        DispatchWaiting();
        seen.push_back("close " + name);
    };
}

class ModalQueue : public testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        window = MakeWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(window))
            DestroyWindow(window);
        DispatchWaiting();
    }
    HWND window = nullptr;
};

TEST_F(ModalQueue, OpensOneAtATimeInTheirOrder)
{
    const HWND owner = window;
    OpenModalLater(owner, Modal("first", [owner] { OpenModalLater(owner, Modal("third")); }));
    OpenModalLater(owner, Modal("second"));
    EXPECT_TRUE(seen.empty()) << "opened before the window's dispatch";
    DispatchWaiting();
    EXPECT_EQ(seen, (std::vector<std::string>{"open first", "close first", "open second",
                                              "close second", "open third", "close third"}));
    EXPECT_FALSE(ModalWindowOpen());
}

TEST_F(ModalQueue, WhatWasQueuedForAWindowGoneBeforeItsTurnNeverOpens)
{
    OpenModalLater(window, Modal("for the gone window"));
    DestroyWindow(window);
    window = MakeWindow();
    OpenModalLater(window, Modal("for the new window"));
    DispatchWaiting();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"open for the new window", "close for the new window"}));
}

// A box shown without the queue disables its owner; what is queued waits for it to close.
TEST_F(ModalQueue, WaitsForAModalWindowOpenedWithoutTheQueue)
{
    const HWND owner = window;
    EnableWindow(owner, FALSE);
    seen.push_back("open other");
    OpenModalLater(owner, Modal("queued"));
    DispatchWaiting();
    seen.push_back("close other");
    EnableWindow(owner, TRUE);
    DispatchWaiting();
    EXPECT_EQ(seen, (std::vector<std::string>{"open other", "close other", "open queued",
                                              "close queued"}));
}

} // namespace
