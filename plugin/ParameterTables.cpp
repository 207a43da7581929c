/*
 * Holds constant factors and ranges, and derives choice texts and host positions from the
 * parameter rows. The string arrays at the end are built from those rows during static
 * initialisation.
 */
#include "plugin/ParameterTables.h"

// Not in rising order (0.375 precedes 1/3), so a binary search would fail here.
const std::array<float, 13> noteValueMultipliers { 1.0f / 6.0f, 0.25f,       0.375f, 1.0f / 3.0f, 0.5f,
                                                   0.75f,       2.0f / 3.0f, 1.0f,   1.5f,        4.0f / 3.0f,
                                                   2.0f,        3.0f,        4.0f };

const std::array<SizeRange, 3> maxSizeRanges { { { 0.02f, 0.5f }, { 0.02f, 1.0f }, { 0.02f, 2.0f } } };

juce::StringArray choiceTextsOf (const ParameterRow& row)
{
    return juce::StringArray (row.choices.texts, row.choices.size);
}

int hostIndexOf (const ParameterRow& row)
{
    const auto& order = parameterTable::hostOrder;
    // Rows are matched by address, so a copy is not found; a row outside the order gives its size.
    return (int) (std::find (order.begin(), order.end(), &row) - order.begin());
}

const juce::StringArray sizeBeatsChoices = choiceTextsOf (parameterTable::sizeBeats);
const juce::StringArray triggerTypeChoices = choiceTextsOf (parameterTable::triggerType);
const juce::StringArray modeChoices = choiceTextsOf (parameterTable::mode);
const juce::StringArray maxSizeChoices = choiceTextsOf (parameterTable::maxSize);
