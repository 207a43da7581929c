#pragma once

#include "plugin/UlvaneAudioProcessor.h"

#include <atomic>
#include <thread>

// A host's audio thread: blocks of silence through the prepared processor, one after another;
// `running` drops when the last is done, the moment the other threads of a test stop with it.
inline std::thread startAudioThread (UlvaneAudioProcessor& processor, std::atomic<bool>& running, int blocks = 400)
{
    return std::thread ([&processor, &running, blocks] {
        juce::AudioBuffer<float> buffer (2, processor.getBlockSize());
        juce::MidiBuffer midi;
        for (int block = 0; block < blocks; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        running = false;
    });
}
