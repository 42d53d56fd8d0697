// What an extraction under way shares with the thread waiting for it: how far it is, and a way to
// stop it between two entries.
#pragma once

#include <atomic>
#include <cstdint>

struct ExtractionProgress {
    std::atomic<uint32_t> entries{0}; // entries of the archive, once its header is read
    std::atomic<uint32_t> written{0}; // entries written so far
    std::atomic<bool> cancel{false};  // set by the waiting thread: stop before the next entry
    // Set when the archive is refused for declaring more than the ceiling allows: the archive is
    // at fault then, unlike when the disk has too little room (both are EXTRACT_TOO_LARGE).
    std::atomic<bool> overCeiling{false};
};
