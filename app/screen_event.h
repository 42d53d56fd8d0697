// What happened on the screens since the last frame: a control pressed (by the mouse or a key),
// the folder picked in the folder browser, a close that waited for a modal window, the answer to
// closing the window. It is recorded where it happens (the layer's click callback inside the
// widgets' update pass, the window's key messages, the callback of a modal window) and acted on
// by the screens after the frame's update pass, in the order it happened, so that no action runs
// inside another loop.
#pragma once

#include <string>

struct ScreenEvent {
    enum class Kind { kPress, kFolderChosen, kCloseRequested, kCloseAnswered };
    Kind kind = Kind::kPress;
    int control = 0;    // kPress: the control's id
    std::string folder; // kFolderChosen: the folder picked, without the install folder's name
    bool close = false; // kCloseAnswered: the window closes (stopping an installation under way)
};
