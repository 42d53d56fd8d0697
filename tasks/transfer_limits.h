// The limits every transfer of the worker pool keeps, whatever the server sends. The defaults are
// the installer's; tests start a pool with shorter ones.
#pragma once

#include <cstdint>

namespace WorkerTaskThread {

struct TransferLimits {
    // A transfer that receives no data for this long fails (an archive then counts one failed
    // attempt, so its retries apply).
    unsigned long stallMs = 30000;
    // One redirect more fails the transfer.
    int maxRedirects = 10;
    // A longer text reply fails at once: the install answer for thousands of archives is a
    // fraction of this, so memory stays bounded whatever the server sends.
    uint64_t maxTextBytes = uint64_t{1} << 20;
    // A file download that would leave less than this free on its volume fails.
    uint64_t minFreeBytes = uint64_t{64} << 20;
};

} // namespace WorkerTaskThread
