/*
 * Drives a periodic callback from a Linux timer descriptor. The constructor creates it and
 * registers it with JUCE's event loop, startTimer arms it, and each expiry then reaches
 * timerCallback through handleExpiry. Without a descriptor the object still works but never
 * reports itself running.
 */
#include "screen/WindowTick.h"

#if JUCE_LINUX

#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

WindowTick::WindowTick()
    : descriptor (::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
      owner (std::make_shared<Owner> (Owner { this }))
{
    jassert (descriptor >= 0);
    if (descriptor >= 0)
        juce::LinuxEventLoop::registerFdCallback (descriptor, [held = owner] (int) {
            if (held->tick != nullptr)
                held->tick->handleExpiry();
        });
}

WindowTick::~WindowTick()
{
    owner->tick = nullptr;
    if (descriptor < 0)
        return;

    // Unregistered before closing, so the loop doesn't watch a closed descriptor.
    juce::LinuxEventLoop::unregisterFdCallback (descriptor);
    ::close (descriptor);
}

void WindowTick::startTimer (int intervalMs)
{
    // At least 1 ms, since an all-zero first expiry would disarm the timer.
    const auto ms = juce::jmax (1, intervalMs);
    interval = ms;
    itimerspec period {};
    period.it_interval.tv_sec = ms / 1000;
    // The nanosecond field must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    period.it_interval.tv_nsec = (ms % 1000) * 1000000L;
    period.it_value = period.it_interval;
    running = descriptor >= 0 && ::timerfd_settime (descriptor, 0, &period, nullptr) == 0;
}

void WindowTick::stopTimer()
{
    if (descriptor >= 0)
    {
        const itimerspec disarmed {};
        ::timerfd_settime (descriptor, 0, &disarmed, nullptr);
    }
    running = false;
}

void WindowTick::handleExpiry()
{
    // Reading takes the expiries since the last tick; a stopped tick may still have one waiting,
    // which is dropped.
    std::uint64_t expiries = 0;
    // The descriptor is non-blocking: with nothing to read this fails instead of stalling the
    // message thread.
    if (::read (descriptor, &expiries, sizeof expiries) == (ssize_t) sizeof expiries && running)
        timerCallback();
}

#endif
