// Memory for the LZMA SDK's 7z reader with a budget: the sizes in an archive's header come from
// outside, and a header of a few bytes may declare a table or a packed header of gigabytes.
#pragma once

#include "7zTypes.h"

#include <cstddef>

// An ISzAlloc that refuses an allocation (returns null, which the SDK reports as SZ_ERROR_MEM)
// when the bytes it has handed out and not yet taken back would pass its budget.
class BudgetAllocator {
public:
    explicit BudgetAllocator(size_t budgetBytes);
    BudgetAllocator(const BudgetAllocator&) = delete;
    BudgetAllocator& operator=(const BudgetAllocator&) = delete;

    ISzAllocPtr Get() const { return &vt_; }

private:
    static void* Allocate(ISzAllocPtr vt, size_t size);
    static void Release(ISzAllocPtr vt, void* address);
    static BudgetAllocator& From(ISzAllocPtr vt);

    ISzAlloc vt_;
    size_t budget_;
    size_t inUse_ = 0;
};
