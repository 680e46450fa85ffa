/*
 * Counts, per thread, the heap allocations and frees made while an AllocationCounter is alive. A
 * thread-local flag gates two thread-local tallies that only ever grow; each counter snapshots the
 * tallies when built and reports the differences, and it turns the flag on for its lifetime. Under
 * a sanitizer, allocation hooks feed the tallies. Otherwise the C allocation functions and every
 * global operator new and delete are replaced here, and new and delete allocate below the counting
 * C functions so that each block is counted once.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define THUDMILL_COUNT_THROUGH_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define THUDMILL_COUNT_THROUGH_SANITIZER_HOOKS 1
#endif
#endif

#if defined(THUDMILL_COUNT_THROUGH_SANITIZER_HOOKS)
// From the sanitizer runtime (GCC ships no header for it): the hooks run after every allocation
// and before every free the sanitizer's allocator makes.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onAllocation) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));
#endif

namespace
{
// Constant-initialised thread-locals: readable from inside malloc without allocating.
thread_local bool counting = false;
// Never reset, so counters nest and overlap freely: each one subtracts its own starting value, and
// unsigned subtraction stays correct even if a tally wraps.
thread_local std::size_t allocationCount = 0;
thread_local std::size_t freeCount = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocationCount;
}

inline void noteFree (const volatile void* block) noexcept
{
    // A null pointer is not a block, so free (nullptr) and delete of a null pointer leave the
    // tally alone.
    if (counting && block != nullptr)
        ++freeCount;
}
} // namespace

// The initialisers read the tallies and the flag before the body sets the flag, so the snapshot
// excludes nothing and wasCounting holds the outer state.
AllocationCounter::AllocationCounter() noexcept :
    startAllocations (allocationCount), startFrees (freeCount), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    // Restores the earlier state rather than clearing the flag, so an enclosing counter on the
    // same thread keeps counting after an inner one ends.
    counting = wasCounting;
}

std::size_t AllocationCounter::count() const noexcept
{
    // For example, a start of 5 and a tally of 8 give 3.
    return allocationCount - startAllocations;
}

std::size_t AllocationCounter::frees() const noexcept
{
    return freeCount - startFrees;
}

#if defined(THUDMILL_COUNT_THROUGH_SANITIZER_HOOKS)
namespace
{
// The sanitizer calls these for every block it hands out or takes back, new and delete included
// (a realloc is a new block and a freed one).
void onSanitizerAllocation (const volatile void*, std::size_t) noexcept
{
    noteAllocation();
}

void onSanitizerFree (const volatile void* block) noexcept
{
    noteFree (block);
}

// Installed by a namespace-scope initialiser during static initialisation, so counting works from
// the first test; the returned status is not used.
[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks (onSanitizerAllocation, onSanitizerFree);
} // namespace

#else

#if defined(__GLIBC__)
// The C allocation entry points, forwarded to glibc's own allocator, which they replace together
// (glibc's own calls go through them too).
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
    // Declared by <malloc.h>, which is not included here.
    void* memalign (std::size_t, std::size_t) noexcept;

    // Forwards to glibc's internal entry point instead of calling malloc, which would re-enter
    // this function.
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size) noexcept
    {
        // realloc (block, 0) only frees; realloc (nullptr, size) only allocates.
        if (block == nullptr || size != 0)
            noteAllocation();
        // Traced: realloc (p, 100) counts one allocation and one free; realloc (p, 0) counts only
        // the free; realloc (nullptr, 100) counts only the allocation, because noteFree skips
        // null.
        noteFree (block);
        return __libc_realloc (block, size);
    }

    void free (void* block) noexcept
    {
        noteFree (block);
        __libc_free (block);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        // Rejects an alignment that is not a power of two or is below pointer size without
        // counting or touching *result; for example, 24 & 23 is 16, so 24 gets EINVAL.
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        noteAllocation();
        void* block = __libc_memalign (alignment, size);
        // The attempt has already been counted, as with the other entry points, even when no block
        // comes back.
        if (block == nullptr)
            return ENOMEM;
        *result = block;
        return 0;
    }
}

// The raw helpers give operator new and delete a path that skips the counting C functions above.
static void* rawAllocate (std::size_t size) noexcept
{
    return __libc_malloc (size);
}

static void* rawAlignedAllocate (std::size_t alignment, std::size_t size) noexcept
{
    return __libc_memalign (alignment, size);
}

static void rawFree (void* block) noexcept
{
    __libc_free (block);
}
#else
static void* rawAllocate (std::size_t size) noexcept
{
    return std::malloc (size);
}

// Gives nullptr on any error code, matching what rawAllocate gives on failure.
static void* rawAlignedAllocate (std::size_t alignment, std::size_t size) noexcept
{
    void* block = nullptr;
    return posix_memalign (&block, alignment, size) == 0 ? block : nullptr;
}

static void rawFree (void* block) noexcept
{
    std::free (block);
}
#endif

// operator new and delete count themselves and go below the counting C functions, so nothing
// counts twice.
static void* countedNew (std::size_t size)
{
    noteAllocation();
    // A zero-byte request becomes one byte, so new of size zero still gets a unique non-null
    // block.
    if (void* p = rawAllocate (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

static void* countedAlignedNew (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    auto align = static_cast<std::size_t> (alignment);
    // Raised to pointer size because posix_memalign rejects smaller alignments; for example, an
    // alignment of 4 becomes 8 on a 64-bit target.
    if (align < sizeof (void*))
        align = sizeof (void*);
    if (void* p = rawAlignedAllocate (align, size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

static void countedDelete (void* block) noexcept
{
    noteFree (block);
    rawFree (block);
}

void* operator new (std::size_t size)
{
    return countedNew (size);
}
void* operator new[] (std::size_t size)
{
    return countedNew (size);
}
// The nothrow forms reuse the throwing path and turn std::bad_alloc into a null result.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return countedNew (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return countedNew (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return countedAlignedNew (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return countedAlignedNew (size, a);
}
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return countedAlignedNew (size, a);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return countedAlignedNew (size, a);
    }
    catch (...)
    {
        return nullptr;
    }
}

// Every delete form below funnels here and ignores any size or alignment, since rawFree takes
// blocks from either raw allocator.
void operator delete (void* p) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p) noexcept
{
    countedDelete (p);
}
#if ! defined(__cpp_sized_deallocation)
// <new> declares the sized forms only when sized deallocation is switched on (Clang's default is off).
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

void operator delete (void* p, std::size_t) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    countedDelete (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    countedDelete (p);
}

#endif
