#include "tasks/free_space_budget.h"

#include <algorithm>
#include <utility>

namespace WorkerTaskThread {

FreeSpaceBudget::FreeSpaceBudget(uint64_t reserveBytes, std::function<uint64_t()> freeNow)
    : reserve(reserveBytes), freeBytes(std::move(freeNow))
{
}

bool FreeSpaceBudget::Fits(uint64_t bytes) const
{
    uint64_t free = freeBytes();
    return free >= reserve && free - reserve >= bytes;
}

bool FreeSpaceBudget::Take(uint64_t count)
{
    if (count > roomLeft) {
        uint64_t free = freeBytes();
        uint64_t room = free > reserve ? free - reserve : 0;
        roomInAll = std::min(roomInAll, room);
        roomLeft = std::min(roomInAll, kSpaceCheckInterval);
        if (count > roomLeft)
            return false;
    }
    roomLeft -= count;
    roomInAll -= count;
    return true;
}

} // namespace WorkerTaskThread
