#include "plugin/ParameterTables.h"

const std::array<float, 13> noteValueMultipliers { 1.0f / 6.0f, 0.25f,       0.375f, 1.0f / 3.0f, 0.5f,
                                                   0.75f,       2.0f / 3.0f, 1.0f,   1.5f,        4.0f / 3.0f,
                                                   2.0f,        3.0f,        4.0f };

const std::array<SizeRange, 3> maxSizeRanges { { { 0.02f, 0.5f }, { 0.02f, 1.0f }, { 0.02f, 2.0f } } };

const juce::StringArray sizeBeatsChoices { "1/16 trip", "1/16",     "1/16 dot", "1/8 trip", "1/8",
                                           "1/8 dot",   "1/4 trip", "1/4",      "1/4 dot",  "1/2 trip",
                                           "1/2",       "1/2 dot",  "1 bar" };
const juce::StringArray triggerTypeChoices { "Trigger All", "Trigger Alternating", "Trigger Random" };
const juce::StringArray modeChoices { "Millisecond", "Beat", "Level" };
const juce::StringArray maxSizeChoices { "Small", "Medium", "Large" };
