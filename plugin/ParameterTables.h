#pragma once

#include "engine/Choices.h"

#include <juce_core/juce_core.h>

#include <array>

// A segment length range in seconds for one "Max Size" choice.
struct SizeRange
{
    float start;
    float end;
};

// Length of each "Size beats" note value in beats; a bar is always four beats.
extern const std::array<float, 13> noteValueMultipliers;

// Indexed by the "Max Size" choice: Small, Medium, Large.
extern const std::array<SizeRange, 3> maxSizeRanges;

inline SizeRange sizeRangeOf (MaxSize maxSize)
{
    return maxSizeRanges[(size_t) indexOf (maxSize)];
}

extern const juce::StringArray sizeBeatsChoices;
extern const juce::StringArray triggerTypeChoices;
extern const juce::StringArray modeChoices;
extern const juce::StringArray maxSizeChoices;
