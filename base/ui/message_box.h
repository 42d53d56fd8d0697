// The one way the install process asks the user something or tells him something, so that tests
// can answer in the user's place.
#pragma once

#include <windows.h>

using MessageBoxFunction = int (*)(HWND owner, const char* text, const char* title, UINT type);

// Replaces the system's MessageBoxA; null restores it. setup.exe never calls this; the tests
// answer the installer's boxes through it.
void SetMessageBoxFunction(MessageBoxFunction function);

// Shows a box like MessageBoxA and returns the button chosen (IDYES, IDNO, IDOK; 0 on failure).
int ShowMessageBox(HWND owner, const char* text, const char* title, UINT type);
