// The latency a host reads right after a restore, a prepare or a parameter change on the message
// thread is already the one the new settings give: no block has to run and no message loop turn
// first. Changes made anywhere else wait for the next block, as the audio thread may be where they
// come from; the block hands its latency over without telling anyone, and the message thread tells
// the host.

#include "tests/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace processortest;

namespace
{
constexpr int millisecond = 0, beat = 1, level = 2;
constexpr int small = 0, medium = 1, large = 2;

// The settings that decide the latency.
struct LatencySettings
{
    int mode, maxSize;
    bool timeAlign;
};

void apply (UlvaneAudioProcessor& processor, const LatencySettings& settings)
{
    *processor.modeParam = settings.mode;
    *processor.maxSizeParam = settings.maxSize;
    *processor.timeAlignParam = settings.timeAlign;
}

// A project's saved state, as an instance holding those settings writes it.
juce::MemoryBlock savedStateOf (const LatencySettings& settings)
{
    UlvaneAudioProcessor source;
    apply (source, settings);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

void restore (UlvaneAudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

// The latency changes the host heard of, and the threads it heard of them on.
struct LatencyLog : juce::AudioProcessorListener
{
    explicit LatencyLog (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~LatencyLog() override { processor.removeListener (this); }

    void audioProcessorChanged (juce::AudioProcessor* changed, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;

        const std::lock_guard<std::mutex> lock (guard);
        latencies.push_back (changed->getLatencySamples());
        threads.push_back (std::this_thread::get_id());
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    std::vector<int> heard()
    {
        const std::lock_guard<std::mutex> lock (guard);
        return latencies;
    }

    bool heardOn (std::thread::id thread)
    {
        const std::lock_guard<std::mutex> lock (guard);
        return std::find (threads.begin(), threads.end(), thread) != threads.end();
    }

    juce::AudioProcessor& processor;
    std::mutex guard;
    std::vector<int> latencies;
    std::vector<std::thread::id> threads;
};

// Processors made on this thread while this lives are made as a plug-in wrapper makes them: only
// those have a host to tell from the message thread.
struct ScopedWrapperType
{
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    }

    ~ScopedWrapperType() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

struct ReportCase
{
    const char* name;
    LatencySettings settings;
    std::optional<double> hostBpm; // none: no play head
    int latency; // at 44.1 kHz
};

// From an instance prepared with Time Align off (latency 0).
const ReportCase reportCases[] {
    { "Millisecond, Small", { millisecond, small, true }, 120.0, 22050 },
    { "Millisecond, Medium", { millisecond, medium, true }, 120.0, 44100 },
    { "Level, Large", { level, large, true }, 120.0, 88200 },
    { "Beat at 120 BPM", { beat, medium, true }, 120.0, 88200 },
    { "Beat at 90 BPM", { beat, small, true }, 90.0, 117600 },
    { "Beat without a play head", { beat, medium, true }, std::nullopt, 1764 },
    { "Beat at an unusable tempo keeps what the host has", { beat, medium, true }, 0.0, 0 },
    { "Time Align off", { millisecond, large, false }, 120.0, 0 },
};

void prepareWithTimeAlignOff (Harness& h, const ReportCase& c)
{
    h.playHead.bpm = c.hostBpm.value_or (120.0);
    h.processor.setPlayHead (c.hostBpm.has_value() ? &h.playHead : nullptr);
    h.prepare (44100.0, 512);
    ASSERT_EQ (h.processor.getLatencySamples(), 0);
}
} // namespace

TEST (LatencyReport, ARestoreTellsTheHostBeforeItReturns)
{
    for (const auto& c : reportCases)
    {
        Harness h;
        prepareWithTimeAlignOff (h, c);

        restore (h.processor, savedStateOf (c.settings));
        EXPECT_EQ (h.processor.getLatencySamples(), c.latency) << c.name;

        // The block agrees with what the host was told.
        h.runSilence (512);
        EXPECT_EQ (h.processor.latencyOfLastBlock(), c.latency) << c.name << ", after a block";
    }
}

TEST (LatencyReport, AParameterChangedOnTheMessageThreadTellsTheHostAtOnce)
{
    for (const auto& c : reportCases)
    {
        Harness h;
        prepareWithTimeAlignOff (h, c);

        apply (h.processor, c.settings);
        EXPECT_EQ (h.processor.getLatencySamples(), c.latency) << c.name;
    }
}

// The host hears the latency of the whole restored state once, not that of each value on the way:
// here Max Size is restored first (Millisecond, Small: 22050), then the mode (Beat: 88200), then
// Time Align off (0).
TEST (LatencyReport, ARestoreTellsTheHostOnceOfTheWholeState)
{
    Harness h;
    apply (h.processor, { millisecond, large, true });
    h.prepare (44100.0, 512);
    ASSERT_EQ (h.processor.getLatencySamples(), 88200);

    LatencyLog log (h.processor);
    restore (h.processor, savedStateOf ({ beat, small, false }));
    EXPECT_EQ (log.heard(), std::vector<int> { 0 });
}

TEST (LatencyReport, ARestoreOffTheMessageThreadTellsTheHostOnItsOwnThread)
{
    Harness h;
    h.prepare (44100.0, 512);
    const auto state = savedStateOf ({ millisecond, medium, true });

    std::thread restoring ([&] { restore (h.processor, state); });
    restoring.join();
    EXPECT_EQ (h.processor.getLatencySamples(), 44100);
}

// A parameter set on a thread other than the message thread may be set on the host's audio thread,
// where telling the host would allocate and lock. Neither that thread nor the next block's tells
// the host: the block hands the latency over, and the message thread tells the host on its next turn.
TEST (LatencyReport, AParameterChangedElsewhereReachesTheHostFromTheMessageThread)
{
    const ScopedWrapperType underVst3 (juce::AudioProcessor::wrapperType_VST3);
    Harness h;
    h.prepare (44100.0, 512);
    LatencyLog log (h.processor);

    std::thread host ([&] { apply (h.processor, { millisecond, medium, true }); });
    const auto hostThread = host.get_id();
    host.join();
    EXPECT_FALSE (log.heardOn (hostThread));
    EXPECT_EQ (h.processor.getLatencySamples(), 0);

    std::thread audio ([&] { h.runSilence (512); });
    const auto audioThread = audio.get_id();
    audio.join();
    EXPECT_FALSE (log.heardOn (audioThread));
    EXPECT_EQ (h.processor.latencyOfLastBlock(), 44100);

    for (int turn = 0; turn < 500 && log.heard().empty(); ++turn)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (log.heard(), std::vector<int> { 44100 });
    EXPECT_TRUE (log.heardOn (std::this_thread::get_id()));
}
