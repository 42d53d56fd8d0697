// What to do when a lobby that must be closed runs: decided by the command line, read by the
// install sequence and the removal.
#pragma once

enum class RunningLobbyPolicy {
    ASK_USER, // ask, and close it on Yes
    CLOSE,    // close it without asking (/CLOSEAPPS)
    KEEP,     // leave it running: the installation fails (a silent install without /CLOSEAPPS)
};
