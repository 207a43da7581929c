#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>

// Tells the host of latency changes. A host that reads the latency right after a restore, a
// prepare or a parameter change must find it already there, so those threads tell the host at
// once. The audio thread only hands its value over through an atomic: telling the host notifies
// the framework's listeners under a lock, and under VST 2 and VST3 posts a message, which
// allocates. Under a plug-in wrapper a message-thread timer tells the host what the audio thread
// handed over within 50 ms (every 10 ms, its wake-ups took more than 1 % of a core); a wrapper that
// reads the latency on the audio thread reads the handed-over value itself (AudioThreadLatency).
// While a window is open its tick tells the host instead, within one tick (66 ms), and the timer
// rests: the two apart woke the framework's timer thread twice as often (35 firings a second
// rather than 15, each waking it to post and again once handled).
// Outside any wrapper (the renderer, tests) there is no host to tell and perhaps no message loop,
// so no timer: whoever runs the processor reads the handed-over value.
//
// The framework's latency field is a plain int, and the wrappers' listeners expect one caller at a
// time, so every telling holds one guard, which the audio thread never touches. It is recursive
// because a VST3 host may answer a change made on the message thread by preparing the plug-in
// again at once.
class LatencyReporter : private juce::Timer
{
public:
    LatencyReporter (juce::AudioProcessor& processorToReportFor, bool underAWrapper)
        : processor (processorToReportFor),
          tellsAHost (underAWrapper)
    {
        if (tellsAHost)
            startTimer (reportIntervalMs);
    }

    ~LatencyReporter() override { stopTimer(); }

    // Any thread but the audio thread; the host has been told when this returns.
    void tellNow (int samples)
    {
        const std::lock_guard<std::recursive_mutex> lock (guard);
        latest.store (samples, std::memory_order_relaxed);
        processor.setLatencySamples (samples);
    }

    // The audio thread, every block: never allocates, locks, notifies or waits.
    void handOver (int samples) noexcept { latest.store (samples, std::memory_order_relaxed); }

    // Message thread: a window's tick takes over from the timer while `ticking` (one call with true
    // per window that opens, one with false as it closes).
    void followWindowTick (bool ticking)
    {
        windowsTicking += ticking ? 1 : -1;
        if (! tellsAHost)
            return;

        if (windowsTicking > 0)
            stopTimer();
        else if (! isTimerRunning())
            startTimer (reportIntervalMs);
    }

    // Message thread, on a window's tick: tells the host what the audio thread handed over.
    void tellHandedOver()
    {
        if (tellsAHost)
            timerCallback();
    }

    // Any thread: the latency last told or handed over.
    int latestLatency() const noexcept { return latest.load (std::memory_order_relaxed); }

private:
    static constexpr int reportIntervalMs = 50;

    void timerCallback() override
    {
        const std::lock_guard<std::recursive_mutex> lock (guard);
        processor.setLatencySamples (latest.load (std::memory_order_relaxed));
    }

    juce::AudioProcessor& processor;
    const bool tellsAHost;
    int windowsTicking = 0;
    std::atomic<int> latest { 0 };
    std::recursive_mutex guard;
};
