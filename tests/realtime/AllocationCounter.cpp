// Replaces the C allocator (and, through it, every operator new) for this test binary only, so
// that heap use on the audio path can be counted. glibc keeps its own entry points available
// under __libc_* names, which do the real work.
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);
}

namespace
{
// One total for all threads; only a thread with a live counter adds to it.
std::atomic<long> allocations { 0 };
thread_local bool countingThisThread = false; // trivially initialised: touching it never allocates

void noteAllocation()
{
    if (countingThisThread)
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

extern "C"
{
void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    // Counted whether the block grows, shrinks or stays where it is.
    return __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    // A null result for a size of 0 is not a failure, so it returns 0 as for success.
    return *result != nullptr || size == 0 ? 0 : ENOMEM;
}

void free (void* pointer)
{
    __libc_free (pointer);
}
}

void* operator new (std::size_t size)
{
    // operator new must give a non-null pointer even for 0 bytes, which malloc need not do, so at
    // least 1 byte is asked for. The malloc above does the counting, once per call.
    if (void* p = malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    return operator new (size);
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (void* p = aligned_alloc ((size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}

// Each form of delete here ends in free, which takes memory from malloc and memalign alike, so
// size and alignment are not needed.
void operator delete (void* p) noexcept
{
    free (p);
}
void operator delete[] (void* p) noexcept
{
    free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    free (p);
}

AllocationCounter::AllocationCounter()
    : before (allocations.load())
{
    countingThisThread = true;
}

AllocationCounter::~AllocationCounter()
{
    // Counters on one thread must not overlap: the end of either switches counting off for both.
    countingThisThread = false;
}

long AllocationCounter::count() const
{
    // With a total of 10 at the start and 13 now this gives 3. The total is shared, so no other
    // thread may hold a counter meanwhile.
    return allocations.load() - before;
}
