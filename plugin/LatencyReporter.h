#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Hands latency changes found on the audio thread to the host from the message thread. The VST 2
// and VST3 wrappers pass a change on by posting a message, which allocates and takes a lock; the
// audio thread only stores the new value here, and a message-thread timer reports it.
class LatencyReporter : private juce::Timer
{
public:
    explicit LatencyReporter (juce::AudioProcessor& processorToReportFor)
        : processor (processorToReportFor)
    {
        startTimer (reportIntervalMs);
    }

    ~LatencyReporter() override { stopTimer(); }

    // Any thread; reported at the next tick if it differs from what the host was told.
    void report (int samples) noexcept { pending.store (samples, std::memory_order_relaxed); }

private:
    static constexpr int reportIntervalMs = 10;

    void timerCallback() override { processor.setLatencySamples (pending.load (std::memory_order_relaxed)); }

    juce::AudioProcessor& processor;
    std::atomic<int> pending { 0 };
};
