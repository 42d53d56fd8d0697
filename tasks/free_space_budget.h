// What a file download may still write to its volume, which must keep a reserve of free space.
// The volume is asked again after every kSpaceCheckInterval bytes. A volume may count written data
// late, so the budget never lets more be written in all than any earlier look left above the
// reserve.
#pragma once

#include <cstdint>
#include <functional>

namespace WorkerTaskThread {

class FreeSpaceBudget {
public:
    // How much a download may write between two looks at the free space.
    static constexpr uint64_t kSpaceCheckInterval = uint64_t{1} << 20;

    // freeBytes tells the bytes free on the volume now.
    FreeSpaceBudget(uint64_t reserveBytes, std::function<uint64_t()> freeBytes);

    // Whether a body of bytes fits before it is written, as the volume tells now.
    bool Fits(uint64_t bytes) const;
    // Takes count bytes about to be written; false when they do not fit.
    bool Take(uint64_t count);

private:
    uint64_t reserve;
    std::function<uint64_t()> freeBytes;
    uint64_t roomLeft = 0;           // until the next look
    uint64_t roomInAll = UINT64_MAX; // the least any look left, less what was taken since
};

} // namespace WorkerTaskThread
