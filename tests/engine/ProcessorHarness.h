#pragma once

#include "plugin/UlvaneAudioProcessor.h"
#include "tests/support/ChannelLayout.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace processortest
{
// The host's play head as the tests want it: a position or none, a tempo or none, playing or not.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;

        if (bpm.has_value())
            info.setBpm (*bpm);

        info.setIsPlaying (playing);
        return info;
    }

    bool hasPosition = true;
    std::optional<double> bpm = 120.0;
    bool playing = false;
};

using Channels = std::vector<std::vector<float>>;

// A processor driven the way a host drives it: layout, play head, rate and block size, then blocks.
struct Harness
{
    explicit Harness (int numChannels = 2)
    {
        if (numChannels == 1)
            setMonoLayout (processor);

        processor.setPlayHead (&playHead);
    }

    void prepare (double sampleRate = 44100.0, int blockSize = 512)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Processes `input` (one vector per channel) in blocks of `blockSize`, returning the output.
    Channels run (const Channels& input, int blockSize) { return run (input, std::vector<int> { blockSize }); }

    // The same with block sizes taken from `blockSizes` in turn, over and over.
    Channels run (const Channels& input, const std::vector<int>& blockSizes)
    {
        const int numChannels = (int) input.size();
        const int length = (int) input[0].size();
        Channels output = input;
        juce::AudioBuffer<float> buffer (numChannels, *std::max_element (blockSizes.begin(), blockSizes.end()));
        juce::MidiBuffer midi;
        size_t next = 0;

        for (int start = 0, n = 0; start < length; start += n, next = (next + 1) % blockSizes.size())
        {
            n = std::min (blockSizes[next], length - start);
            buffer.setSize (numChannels, n, false, false, true);

            for (int ch = 0; ch < numChannels; ++ch)
                buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, n);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < numChannels; ++ch)
                std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n,
                           output[(size_t) ch].begin() + start);
        }

        return output;
    }

    // One block of silence (or `value`) of `n` samples in every channel.
    void runSilence (int n, float value = 0.0f)
    {
        run (Channels ((size_t) processor.getTotalNumInputChannels(), std::vector<float> ((size_t) n, value)), n);
    }

    UlvaneAudioProcessor processor;
    FakePlayHead playHead;
};

inline std::vector<float> noise (int n, uint32_t seed, float amplitude = 0.5f)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> v ((size_t) n);

    for (auto& x : v)
        x = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return v;
}
} // namespace processortest
