#include "AudioThread.h"
#include "plugin/UlvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
juce::MemoryBlock stateWith (int mode, int maxSize, bool timeAlign)
{
    UlvaneAudioProcessor source;
    *source.modeParam = mode;
    *source.maxSizeParam = maxSize;
    *source.timeAlignParam = timeAlign;
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}
} // namespace

// Three threads tell the host the latency at once: the audio thread at every block, a host thread
// restoring states, and the message thread switching Time Align. Run under ThreadSanitizer, this
// shows that the framework's latency field and its listeners only ever see one of them at a time;
// once all have stopped, the host knows the latency of the settings left.
TEST (Concurrency, LatencyToldFromRestoresBlocksAndTheMessageThreadAtOnce)
{
    juce::ScopedJuceInitialiser_GUI juce;
    UlvaneAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    const juce::MemoryBlock states[] { stateWith (0, 0, true), stateWith (2, 2, true), stateWith (1, 1, false) };
    std::atomic<bool> running { true };

    auto audio = startAudioThread (processor, running);

    std::thread host ([&] {
        for (int i = 0; running; ++i)
        {
            const auto& state = states[i % 3];
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }
    });

    for (int i = 0; running; ++i)
        *processor.timeAlignParam = i % 2 == 0;

    audio.join();
    host.join();

    processor.setStateInformation (states[0].getData(), (int) states[0].getSize());
    EXPECT_EQ (processor.getLatencySamples(), 24000); // Millisecond, Small at 48 kHz
}
