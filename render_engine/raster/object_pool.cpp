/*
 * Hands out fixed-size cells from a linked free list under a spin lock. Take pops the head,
 * calling Grow when the list is empty; Give pushes a cell back, so the last one returned goes out
 * first.
 */
#include "render_engine/raster/object_pool.h"

#include <cstdlib>
#include <new>
#include <thread>

namespace RenderEngine {

void SpinLock::Lock()
{
    // Pools are held for a few instructions, so waiting is only a matter of letting the holder run.
    while (held_.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
}

// Take calls this with the lock held; it must not lock again.
bool FixedPool::Grow()
{
    size_t header = alignof(std::max_align_t);
    // Rounds up to the alignment: at 16, a 20-byte cell takes 32.
    size_t stride = (cellSize_ + header - 1) / header * header;
    char* block = static_cast<char*>(std::malloc(header + stride * kCellsPerBlock));
    if (!block)
        return false;
    *reinterpret_cast<void**>(block) = blocks_;
    blocks_ = block;
    // Pushed last to first, so a new block's cells go out in address order.
    for (int i = kCellsPerBlock - 1; i >= 0; --i) {
        FreeCell* cell = reinterpret_cast<FreeCell*>(block + header + stride * i);
        cell->next = free_;
        free_ = cell;
    }
    return true;
}

void* FixedPool::Take()
{
    lock_.Lock();
    void* cell = nullptr;
    if (free_ || Grow()) {
        cell = free_;
        free_ = free_->next;
    }
    lock_.Unlock();
    return cell;
}

void FixedPool::Give(void* cell)
{
    if (!cell)
        return;
    lock_.Lock();
    FreeCell* freed = static_cast<FreeCell*>(cell);
    freed->next = free_;
    free_ = freed;
    lock_.Unlock();
}

} // namespace RenderEngine
