#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <mutex>

// Tells the host of latency changes. A host that reads the latency right after a restore, a
// prepare or a parameter change must find it already there, so those threads tell the host at
// once. The audio thread only hands its value over: under the wrappers that pass a change on by
// posting a message (VST 2 and VST3), which allocates and takes a lock, a message-thread timer tells
// the host within 10 ms; under the others (LV2, Standalone, the renderer) the block tells it itself.
//
// The framework's latency field is a plain int, and the wrappers' listeners expect one caller at a
// time, so every telling holds one guard. The audio thread only tries it and never waits: a block
// that finds it held leaves the telling to the next block. The guard is recursive because a VST3
// host may answer a change made on the message thread by preparing the plug-in again at once.
class LatencyReporter : private juce::Timer
{
public:
    LatencyReporter (juce::AudioProcessor& processorToReportFor, bool deferAudioThreadReports)
        : processor (processorToReportFor),
          deferred (deferAudioThreadReports)
    {
        if (deferred)
            startTimer (reportIntervalMs);
    }

    ~LatencyReporter() override { stopTimer(); }

    // Any thread but the audio thread; the host has been told when this returns.
    void tellNow (int samples)
    {
        const std::lock_guard<std::recursive_mutex> lock (guard);
        pending.store (samples, std::memory_order_relaxed);
        processor.setLatencySamples (samples);
    }

    // The audio thread, every block: never allocates, notifies or waits.
    void handOver (int samples) noexcept
    {
        pending.store (samples, std::memory_order_relaxed);

        if (deferred && ! juce::MessageManager::existsAndIsCurrentThread())
            return;

        if (guard.try_lock())
        {
            processor.setLatencySamples (samples);
            guard.unlock();
        }
    }

private:
    static constexpr int reportIntervalMs = 10;

    void timerCallback() override
    {
        const std::lock_guard<std::recursive_mutex> lock (guard);
        processor.setLatencySamples (pending.load (std::memory_order_relaxed));
    }

    juce::AudioProcessor& processor;
    const bool deferred;
    std::atomic<int> pending { 0 };
    std::recursive_mutex guard;
};
