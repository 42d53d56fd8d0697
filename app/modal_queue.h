// Message boxes and the folder browser run a message loop of their own, which goes on delivering
// the frame timer and posted messages. Opened inside a frame, they would run the next frames
// inside that one; opened while another is open, they would stack. So they are queued here and
// opened one at a time from the window's own dispatch, outside any frame, and never over another
// modal window of the same window (one opened elsewhere disables the window too). What the user
// answered reaches the asker through its callback, which records it for the asker's next step.
// Main thread only.
#pragma once

#include <windows.h>

#include <functional>

// Posted to the window that opens the queued modal windows.
constexpr UINT kOpenModalMessage = WM_APP + 2;

// Queues open (which shows a modal window owned by window and hands on what was chosen) for
// window's next kOpenModalMessage. Without a window to post to, open runs at once, after any
// already queued. What is queued for a window destroyed before its turn never opens.
void OpenModalLater(HWND window, std::function<void()> open);

// The handler of kOpenModalMessage: opens the queued modal windows one after the other, unless
// one of them is open already (the message then came through its loop). It stops at one whose
// window is disabled, under a modal window opened without the queue; the window's WM_ENABLE
// posts kOpenModalMessage again (OnModalOwnerEnabled).
void OpenQueuedModals();

// The window's WM_ENABLE (enabled its wParam): once a modal window over it has closed, what
// waits for it gets its turn.
void OnModalOwnerEnabled(HWND window, bool enabled);

// A queued modal window is open: the frames wait for it (see OnFrameTick).
bool ModalWindowOpen();
