#pragma once

#include <juce_events/juce_events.h>

#include <memory>

#if JUCE_LINUX

// The window's periodic tick on the message thread, with the interface of juce::Timer. On Linux it
// is a timer descriptor watched by the framework's event loop, which every host already serves
// while a window is open (a VST 2 or LV2 host's idle call, a VST3 host's run loop, the
// Standalone's own loop): a tick is handled where it is found, without waking the framework's
// timer thread to post a message for it. Overdue ticks are run once, not caught up.
class WindowTick
{
public:
    WindowTick();
    virtual ~WindowTick();

    virtual void timerCallback() = 0;

    // Ticks every `intervalMs` from now; starting a running tick starts it again from now.
    void startTimer (int intervalMs);
    void stopTimer();
    bool isTimerRunning() const noexcept { return running; }
    int getTimerInterval() const noexcept { return running ? interval : 0; }

private:
    // What the event loop's callback holds: it may still hold it for a round of callbacks already
    // under way when the tick is destroyed, and then finds no owner and leaves the descriptor,
    // closed or reused by then, alone.
    struct Owner
    {
        WindowTick* tick = nullptr;
    };

    void handleExpiry();

    int descriptor = -1;
    int interval = 0;
    bool running = false;
    std::shared_ptr<Owner> owner;

    JUCE_DECLARE_NON_COPYABLE (WindowTick)
};

#else

// Elsewhere the framework's timer is the window's tick.
using WindowTick = juce::Timer;

#endif
