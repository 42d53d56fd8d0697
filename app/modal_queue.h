// Message boxes and the folder browser run a message loop of their own, which goes on delivering
// the frame timer and posted messages. Opened inside a frame, they would run the next frames
// inside that one; opened while another is open, they would stack. So they are queued here and
// opened one at a time from the window's own dispatch, outside any frame. What the user answered
// reaches the asker through its callback, which records it for the asker's next step. Main thread
// only.
#pragma once

#include <windows.h>

#include <functional>

// Posted to the window that opens the queued modal windows.
constexpr UINT kOpenModalMessage = WM_APP + 2;

// Queues open (which shows a modal window and hands on what was chosen) for window's next
// kOpenModalMessage. Without a window to post to, open runs at once, after any already queued.
void OpenModalLater(HWND window, std::function<void()> open);

// The handler of kOpenModalMessage: opens the queued modal windows one after the other, unless
// one of them is open already (the message then came through its loop).
void OpenQueuedModals();
