/*
 * Lets a parameter holding a proportion show and accept text in the units of another range.
 * getText and getValueForText each load that range afresh, so a stored change alters the text
 * while the parameter's value stays put. The range travels as one packed atomic word.
 */
#include "plugin/AudioParameterFloatTextScaled.h"

#include <cstring>

void AtomicLinearRange::store (SizeRange range) noexcept
{
    std::uint32_t startBits, endBits;
    std::memcpy (&startBits, &range.start, sizeof (startBits));
    std::memcpy (&endBits, &range.end, sizeof (endBits));
    // The end takes the upper half and the start the lower, which load must mirror. Relaxed order
    // is enough because the word carries the whole range and guards no other data.
    packedBounds.store ((std::uint64_t (endBits) << 32) | startBits, std::memory_order_relaxed);
}

SizeRange AtomicLinearRange::load() const noexcept
{
    const auto packed = packedBounds.load (std::memory_order_relaxed);
    const auto startBits = std::uint32_t (packed);
    const auto endBits = std::uint32_t (packed >> 32);
    float start, end;
    std::memcpy (&start, &startBits, sizeof (start));
    std::memcpy (&end, &endBits, sizeof (end));
    return { start, end };
}

AudioParameterFloatTextScaled::AudioParameterFloatTextScaled (const juce::ParameterID& parameterID,
                                                              const juce::String& parameterName,
                                                              juce::NormalisableRange<float> ownRange,
                                                              float defaultValue, SizeRange displayRangeToUse)
    : juce::AudioParameterFloat (parameterID, parameterName, ownRange, defaultValue),
      displayRange (displayRangeToUse)
{}

AudioParameterFloatTextScaled::~AudioParameterFloatTextScaled() = default;

AudioParameterFloatTextScaled& AudioParameterFloatTextScaled::operator= (float newValue)
{
    // Declaring any assignment here hides the base's, so the float one is forwarded explicitly.
    juce::AudioParameterFloat::operator= (newValue);
    return *this;
}

juce::String AudioParameterFloatTextScaled::getText (float normalisedValue, int maximumStringLength) const
{
    const auto seconds = displayRange.load().secondsAt (juce::jlimit (0.0f, 1.0f, normalisedValue));
    const juce::String text (seconds, 2);
    // A maximum length of zero or less means no limit.
    return maximumStringLength > 0 ? text.substring (0, maximumStringLength) : text;
}

float AudioParameterFloatTextScaled::getValueForText (const juce::String& text) const
{
    // Parsing stops after the leading number, so "0.5 s" reads as 0.5, and text without one reads
    // as 0.
    return displayRange.load().proportionAt ((float) text.getDoubleValue());
}
