// The scale of the monitor the installer's window is on, from the system's dots per inch.
#pragma once

#include <windows.h>

#include "render_engine/core/display_scale.h"

// The scale of the monitor that holds window: GetDpiForWindow where Windows has it (10 version
// 1607 on), the screen's LOGPIXELSX otherwise.
RenderEngine::DisplayScale WindowDisplayScale(HWND window);
// The screen's scale before a window exists: the primary monitor's at sign-in.
RenderEngine::DisplayScale ScreenDisplayScale();
