#include "install/archive_allocator.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every block starts with its size, so that a release knows what it gives back; the prefix keeps
// the caller's part aligned as malloc would.
const size_t kPrefix = alignof(std::max_align_t);

} // namespace

BudgetAllocator::BudgetAllocator(size_t budgetBytes)
    : vt_{&Allocate, &Release}, budget_(budgetBytes)
{
}

BudgetAllocator& BudgetAllocator::From(ISzAllocPtr vt)
{
    return *reinterpret_cast<BudgetAllocator*>(reinterpret_cast<char*>(const_cast<ISzAlloc*>(vt)) -
                                               offsetof(BudgetAllocator, vt_));
}

void* BudgetAllocator::Allocate(ISzAllocPtr vt, size_t size)
{
    BudgetAllocator& self = From(vt);
    if (size == 0 || size > self.budget_ - self.inUse_ || size > SIZE_MAX - kPrefix)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(kPrefix + size));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    self.inUse_ += size;
    return block + kPrefix;
}

void BudgetAllocator::Release(ISzAllocPtr vt, void* address)
{
    if (!address)
        return;
    char* block = static_cast<char*>(address) - kPrefix;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    From(vt).inUse_ -= size;
    std::free(block);
}
