#pragma once

#include <cstddef>

// Counts the heap allocations and frees that the calling thread makes while an AllocationCounter
// is alive: every global operator new and delete and every malloc, calloc, realloc, aligned
// allocation and free (JUCE's buffers allocate through those). A realloc counts as an allocation
// and, when it was given a block, as a free. Other threads and code outside a counter are not
// affected.
//
// Normally the counter replaces the allocation functions and forwards them to glibc's allocator.
// Under the address or thread sanitizer, which own malloc themselves, it counts through the
// sanitizer's allocation hooks instead.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Allocations made on this thread since construction.
    std::size_t count() const noexcept;

    // Blocks freed on this thread since construction (freeing a null pointer does not count).
    std::size_t frees() const noexcept;

private:
    std::size_t startAllocations;
    std::size_t startFrees;
    bool wasCounting;
};
