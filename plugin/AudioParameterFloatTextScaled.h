#pragma once

#include "engine/SizeRange.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// The two bounds of a linear range, published together as one lock-free 64-bit word so a reader on
// another thread never sees the start of one range with the end of another.
class AtomicLinearRange
{
public:
    explicit AtomicLinearRange (SizeRange initial) noexcept { store (initial); }

    void store (SizeRange range) noexcept;
    SizeRange load() const noexcept;

private:
    std::atomic<std::uint64_t> packedBounds { 0 };
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};

// A float parameter whose value is a proportion but whose text is in the units of a second range
// (the "Size" knob reads in seconds of the current "Max Size" range).
class AudioParameterFloatTextScaled : public juce::AudioParameterFloat
{
public:
    AudioParameterFloatTextScaled (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                   juce::NormalisableRange<float> ownRange, float defaultValue,
                                   SizeRange displayRangeToUse);
    ~AudioParameterFloatTextScaled() override;

    // Assigns a value in the parameter's own range, notifying the host when it changes.
    AudioParameterFloatTextScaled& operator= (float newValue);

    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;

    // Written by the audio thread and by state restore; read by whoever asks for the text.
    AtomicLinearRange displayRange;
};
