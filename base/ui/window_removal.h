// Taking a window off the screen without hiding it first. Hiding a window (what DestroyWindow
// does first to a visible one, and EndDialog to a message box) makes Wine's X11 driver wait for
// the window manager to note the window's state before it unmaps it: two seconds on a display
// with no window manager, where nobody answers. A window cut to an empty shape and marked
// invisible leaves the screen at once on Windows and under Wine, and its end is then immediate.
#pragma once

#include <windows.h>

// Cuts the window to nothing (what was behind it is drawn again) and marks it invisible without
// the hiding step.
void TakeOffScreen(HWND window);

// TakeOffScreen, then DestroyWindow.
void DestroyWithoutHiding(HWND window);
