#include "engine/ResidentAllocator.h"

#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>

namespace
{
// Below this, the allocator's own pool is as quick and wastes no partial page.
constexpr std::size_t mappedFrom = 256 * 1024;
} // namespace

void* residentMemory::allocate (std::size_t bytes)
{
    if (bytes < mappedFrom)
        return std::memset (::operator new (bytes), 0, bytes);

    // MAP_POPULATE maps every page now; where the kernel cannot, pages come on first touch as usual.
    void* memory = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

void residentMemory::release (void* memory, std::size_t bytes) noexcept
{
    if (bytes < mappedFrom)
        ::operator delete (memory);
    else if (memory != nullptr)
        munmap (memory, bytes);
}

#else

void* residentMemory::allocate (std::size_t bytes)
{
    return std::memset (::operator new (bytes), 0, bytes);
}

void residentMemory::release (void* memory, std::size_t) noexcept
{
    ::operator delete (memory);
}

#endif
