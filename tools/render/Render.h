#pragma once

#include "RenderOptions.h"
#include "RenderPlayHead.h"
#include "SegmentTracker.h"
#include "plugin/UlvaneAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <optional>

namespace render
{
// Restores a saved state chunk; returns an error line naming `what` when the bytes are not one.
juce::String loadState (UlvaneAudioProcessor& processor, const juce::MemoryBlock& state, const juce::String& what);

// Sets the parameters the settings name, leaving the others alone; returns an error line when a
// value does not fit (a --size beyond what the Max Size in effect allows).
juce::String applySettings (UlvaneAudioProcessor& processor, const RenderSettings& settings);

// Lays the processor out for `numChannels`, gives it the play head and prepares it as a host does.
void prepareProcessor (UlvaneAudioProcessor& processor, RenderPlayHead& playHead, int numChannels, double sampleRate,
                       int blockSize);

// The random trigger draws of both engines, from one number.
void seedRandomTriggers (UlvaneAudioProcessor& processor, uint32_t seed);

// Sees the audio going in and coming out, each with its position in the file.
class RenderObserver
{
public:
    virtual ~RenderObserver() = default;
    virtual void inputBlock (const juce::AudioBuffer<float>&, juce::int64 /*position*/) {}
    virtual void outputBlock (const juce::AudioBuffer<float>&, juce::int64 /*position*/) {}
    virtual void progress (juce::int64 /*done*/, juce::int64 /*total*/) {}
};

struct RenderResult
{
    bool written = false; // false when the input could not be read or the output refused a block
    std::optional<juce::int64> unreadableFrom; // where the input turned out damaged or cut short
    juce::int64 length = 0; // samples per channel, in and out
    int latency = 0; // reported by the processor for these settings
    int compensation = 0; // samples removed from the start of the output
    double wallSeconds = 0;
    SegmentTracker segments; // positions in processed samples (output position + compensation)

    // Reversed segments that start playing within the output; the silence run on for --compensate
    // and Time Align's delay can carry later ones past its end.
    int reversedInOutput() const;
};

using BlockWriter = std::function<bool (const juce::AudioBuffer<float>&)>;

// Runs the whole input through a prepared processor in blocks of `blockSize`, the way a host plays a
// file from its start, and hands the output to `write` in order. With `compensate` the reported
// latency is skipped at the start and made up with silence at the end, so the output keeps the
// input's length and lines up with it. Stops at the first block that cannot be read or written.
RenderResult renderBlocks (UlvaneAudioProcessor& processor, RenderPlayHead& playHead, juce::AudioFormatReader& input,
                           int blockSize, bool compensate, const BlockWriter& write, RenderObserver& observer);
} // namespace render
