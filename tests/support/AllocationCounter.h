#pragma once

#include <cstddef>

// Counts the heap allocations that the calling thread makes while an AllocationCounter is alive:
// every global operator new and, on glibc, every malloc, calloc and realloc (JUCE's buffers
// allocate through those). Other threads and code outside a counter are not affected; the
// replaced allocation functions only forward to the normal allocator then.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Allocations made on this thread since construction.
    std::size_t count() const noexcept;

private:
    std::size_t startCount;
    bool wasCounting;
};
