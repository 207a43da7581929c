#pragma once

#include <atomic>

// An atomic value that one thread writes and another only watches, where no ordering with other
// memory is needed. Unlike std::atomic it can be copied, so that objects holding one stay copyable.
template <typename T>
class RelaxedAtomic
{
public:
    RelaxedAtomic (T initial = T()) noexcept
        : value (initial)
    {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept
        : value (other.load())
    {}

    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept
    {
        store (other.load());
        return *this;
    }

    RelaxedAtomic& operator= (T newValue) noexcept
    {
        store (newValue);
        return *this;
    }

    operator T() const noexcept { return load(); }

    T load() const noexcept { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait on this value");
};
