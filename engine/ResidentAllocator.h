#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Memory for the long sample buffers (delay lines, playback buffers), mapped in whole and zeroed by
// the kernel when it is allocated, and not written again to be zeroed. Filled page by page, a fresh
// buffer costs one page fault per 4 KB, and on a virtual machine each first write to a page costs
// as much again: the 24 MB an instance is built with took a tenth of a second of CPU that way,
// every time a host loaded or scanned it. Mapped in one call the same memory takes a few
// milliseconds, a buffer never written (the engines an instance is built with before the host
// prepares it) costs nothing more, and the audio thread never takes a page fault.
namespace residentMemory
{
// Zeroed memory for `bytes`, resident where the system allows; throws std::bad_alloc when there is none.
void* allocate (std::size_t bytes);
// Gives back what allocate returned for the same `bytes`.
void release (void* memory, std::size_t bytes) noexcept;
} // namespace residentMemory

template <typename T>
struct ResidentAllocator
{
    using value_type = T;

    ResidentAllocator() noexcept = default;
    template <typename U>
    ResidentAllocator (const ResidentAllocator<U>&) noexcept
    {}

    T* allocate (std::size_t n) { return static_cast<T*> (residentMemory::allocate (n * sizeof (T))); }
    void deallocate (T* p, std::size_t n) noexcept { residentMemory::release (p, n * sizeof (T)); }

    // An element made without a value is the zero the memory came with, left unwritten. (So a vector
    // shrunk and grown again keeps its old values past the smaller size: the buffers never do that.)
    template <typename U>
    void construct (U*) noexcept
    {
        static_assert (std::is_arithmetic_v<U>, "zero bytes are the value of arithmetic types only");
    }
    template <typename U, typename... Arguments>
    void construct (U* p, Arguments&&... arguments)
    {
        ::new (static_cast<void*> (p)) U (std::forward<Arguments> (arguments)...);
    }

    template <typename U>
    bool operator== (const ResidentAllocator<U>&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!= (const ResidentAllocator<U>&) const noexcept
    {
        return false;
    }
};

// The sample buffers an engine is built with.
using ResidentSamples = std::vector<float, ResidentAllocator<float>>;
