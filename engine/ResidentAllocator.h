#pragma once

#include <cstddef>
#include <vector>

// Memory for the long sample buffers (delay lines, playback buffers), mapped in whole when it is
// allocated. Filled page by page, a fresh buffer costs one page fault per 4 KB, and on a virtual
// machine each fault costs as much as zeroing a megabyte: the 24 MB an instance is built with took
// a tenth of a second of CPU that way, every time a host loaded or scanned it. Mapped in one call the
// same memory takes a few milliseconds, and the audio thread never takes a first-touch fault later.
namespace residentMemory
{
// Zeroed, resident memory for `bytes`; throws std::bad_alloc when there is none.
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
