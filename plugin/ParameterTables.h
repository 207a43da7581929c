#pragma once

#include "engine/Choices.h"
#include "engine/SizeRange.h"

#include <juce_core/juce_core.h>

#include <array>

// Length of each "Size beats" note value in beats; a bar is always four beats.
extern const std::array<float, 13> noteValueMultipliers;

// Indexed by the "Max Size" choice: Small, Medium, Large.
extern const std::array<SizeRange, 3> maxSizeRanges;

inline SizeRange sizeRangeOf (MaxSize maxSize)
{
    return maxSizeRanges[(size_t) indexOf (maxSize)];
}

// How a parameter is held, shown and saved.
enum class ParameterKind
{
    proportion, // a float whose text is in seconds of the "Max Size" range
    number, // a float in its own units
    choice, // an index into its choice texts
    toggle // off or on, saved as 0 or 1
};

struct ChoiceTexts
{
    const char* const* texts = nullptr;
    int size = 0;
};

template <size_t size>
constexpr ChoiceTexts choiceTexts (const char* const (&texts)[size])
{
    return { texts, (int) size };
}

// Everything known about one parameter. Values are plain (in the parameter's own units; a choice
// by index, a toggle as 0 or 1). Projects were saved with the state keys and fallbacks, so those
// never change; the fallbacks are what a saved state without the key restores, and three of them
// differ from the defaults a new instance starts with.
struct ParameterRow
{
    const char* id; // host-visible ID, version 1
    const char* name;
    ParameterKind kind;
    const char* unit; // the symbol of its units ("dB", "%"), empty for a number without any
    float minimum, maximum;
    float defaultValue;
    const char* stateKey;
    float stateFallback;
    ChoiceTexts choices {};
    double knobStep = 0.0; // the editor knob's interval, for the knobs of the window
    double knobMidpoint = 0.0; // the value at the knob's half turn when it is not the middle of the range
};

namespace parameterTable
{
inline constexpr const char* sizeBeatsTexts[] { "1/16 trip", "1/16",     "1/16 dot", "1/8 trip", "1/8",
                                                "1/8 dot",   "1/4 trip", "1/4",      "1/4 dot",  "1/2 trip",
                                                "1/2",       "1/2 dot",  "1 bar" };
inline constexpr const char* triggerTypeTexts[] { "Trigger All", "Trigger Alternating", "Trigger Random" };
inline constexpr const char* modeTexts[] { "Millisecond", "Beat", "Level" };
inline constexpr const char* maxSizeTexts[] { "Small", "Medium", "Large" };

// clang-format off
// ID, name, kind, unit, minimum, maximum, default, state key, state fallback, choice texts, knob step, knob midpoint
inline constexpr ParameterRow size         { "Size",          "Size",          ParameterKind::proportion, "",   0.0f,   1.0f,   0.5f,   "delay",         0.5f,   {},                              0.001 };
inline constexpr ParameterRow sizeBeats    { "Size beats",    "Size Beats",    ParameterKind::choice,     "",   0.0f,   12.0f,  7.0f,   "delay_beat",    7.0f,   choiceTexts (sizeBeatsTexts),    1.0 };
inline constexpr ParameterRow triggerLevel { "Trigger level", "Trigger Level", ParameterKind::number,     "dB", -45.0f, 0.0f,   -10.0f, "trigger_level", -3.0f,  {},                              0.1,  -20.0 };
inline constexpr ParameterRow triggerType  { "trigger type",  "Trigger Type",  ParameterKind::choice,     "",   0.0f,   2.0f,   0.0f,   "trigger",       1.0f,   choiceTexts (triggerTypeTexts) };
inline constexpr ParameterRow mode         { "mode",          "Trigger Mode",  ParameterKind::choice,     "",   0.0f,   2.0f,   1.0f,   "mode",          1.0f,   choiceTexts (modeTexts) };
inline constexpr ParameterRow maxSize      { "time range",    "Max Size",      ParameterKind::choice,     "",   0.0f,   2.0f,   1.0f,   "time_range",    1.0f,   choiceTexts (maxSizeTexts) };
inline constexpr ParameterRow timeAlign    { "Time Align",    "Time Align",    ParameterKind::toggle,     "",   0.0f,   1.0f,   0.0f,   "latency_comp",  1.0f };
inline constexpr ParameterRow mix          { "Mix",           "Mix",           ParameterKind::number,     "%",  0.0f,   100.0f, 100.0f, "mix",           100.0f, {},                              0.1 };
inline constexpr ParameterRow stuck        { "Stuck",         "Stuck",         ParameterKind::toggle,     "",   0.0f,   1.0f,   0.0f,   "stuck",         0.0f };
// clang-format on

// The order the host sees (the parameter index), which is also the order of the saved state's keys.
inline constexpr std::array<const ParameterRow*, 9> hostOrder { &size,        &sizeBeats, &triggerLevel,
                                                                &triggerType, &mode,      &maxSize,
                                                                &timeAlign,   &mix,       &stuck };

// The order a saved state is restored in: "Max Size" and the mode come first, so that "Size" is
// restored against the display range it was saved with.
inline constexpr std::array<const ParameterRow*, 9> restoreOrder { &maxSize,   &mode,         &size,
                                                                   &sizeBeats, &triggerLevel, &triggerType,
                                                                   &timeAlign, &mix,          &stuck };
} // namespace parameterTable

// The choice texts of a row as the host shows them.
juce::StringArray choiceTextsOf (const ParameterRow& row);

// The host index of a row.
int hostIndexOf (const ParameterRow& row);

extern const juce::StringArray sizeBeatsChoices;
extern const juce::StringArray triggerTypeChoices;
extern const juce::StringArray modeChoices;
extern const juce::StringArray maxSizeChoices;
