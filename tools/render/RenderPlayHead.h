#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace render
{
// The host's side of tempo and transport for an offline render: a fixed tempo in 4/4, the transport
// either playing from the first sample or stopped at zero.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double bpm, bool playing, double sampleRate)
        : bpm (bpm),
          playing (playing),
          sampleRate (sampleRate)
    {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (playing);
        info.setTimeInSamples (timeInSamples);
        info.setTimeInSeconds ((double) timeInSamples / sampleRate);
        info.setPpqPosition ((double) timeInSamples / sampleRate * bpm / 60.0);
        return info;
    }

    // Called before each block with the position of its first sample.
    void moveTo (juce::int64 sample) { timeInSamples = playing ? sample : 0; }

private:
    double bpm;
    bool playing;
    double sampleRate;
    juce::int64 timeInSamples = 0;
};
} // namespace render
