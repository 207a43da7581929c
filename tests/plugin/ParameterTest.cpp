/*
 * Checks what a host sees of the processor's parameters: their order, ids, ranges, defaults and
 * texts, and the conversions between text and value. The tests that need a processor each build
 * their own, so no setting carries over from one to the next. Values appear in two forms, the
 * host's 0 to 1 and the parameter's own units, and `valueInOwnUnits` leads from the first to the
 * second. The text of Size also depends on Max Size, so tests that vary it go through
 * `setMaxSize`, which updates the display range as well. The last test compares the parameter
 * table with the LV2 unit lookup and needs no processor.
 */
#include "plugin/Lv2Units.h"
#include "plugin/ParameterTables.h"
#include "plugin/UlvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// What a host must find for one parameter; its row number in the table is the expected host index.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue; // in the parameter's own units; the index for choices
    const char* defaultText;
};

// `getValue` gives the host's 0 to 1. A trigger level of -10 on the range -45 to 0 is held as
// 35/45, about 0.778, and comes back as -10.
float valueInOwnUnits (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

void setMaxSize (UlvaneAudioProcessor& processor, int index)
{
    *processor.maxSizeParam = index;
    // Takes no index, so the parameter has to be set first. Calling it here makes the new range
    // apply at once, without waiting for anything else to pick up the change.
    processor.applySizeDisplayRange();
}
} // namespace

TEST (Parameters, HostSeesTheNineInIndexOrderWithTheirDefaults)
{
    // Size has the value 0.5 but the text 0.51, because the text shows the position within the Max
    // Size range: at Medium, 0.02 + 0.5 * 0.98 = 0.51.
    const ExpectedParameter rows[] {
        { "Size", "Size", 0.0f, 1.0f, 0.5f, "0.51" },
        { "Size beats", "Size Beats", 0.0f, 12.0f, 7.0f, "1/4" },
        { "Trigger level", "Trigger Level", -45.0f, 0.0f, -10.0f, "-10.0000000" },
        { "trigger type", "Trigger Type", 0.0f, 2.0f, 0.0f, "Trigger All" },
        { "mode", "Trigger Mode", 0.0f, 2.0f, 1.0f, "Beat" },
        { "time range", "Max Size", 0.0f, 2.0f, 1.0f, "Medium" },
        { "Time Align", "Time Align", 0.0f, 1.0f, 0.0f, "Off" },
        { "Mix", "Mix", 0.0f, 100.0f, 100.0f, "100.0000000" },
        { "Stuck", "Stuck", 0.0f, 1.0f, 0.0f, "Off" },
    };

    UlvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // An assertion, since the loop below indexes nine entries and must not run past a shorter
    // list.
    ASSERT_EQ (parameters.size(), 9);

    for (int i = 0; i < 9; ++i)
    {
        const auto& row = rows[i];
        // The processor hands out its parameters by a base class that has neither an id nor a
        // range, so each must be cast; a null result stops the test before it is used.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr) << row.id;
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable()) << row.id;
        EXPECT_FALSE (parameter->isMetaParameter()) << row.id;
        EXPECT_EQ (parameter->getNormalisableRange().start, row.minimum) << row.id;
        EXPECT_EQ (parameter->getNormalisableRange().end, row.maximum) << row.id;
        // Compared with a tolerance, unlike the range ends, because the default has been scaled to
        // 0 to 1 and back and may be rounded on the way.
        EXPECT_FLOAT_EQ (valueInOwnUnits (*parameter), row.defaultValue) << row.id;
        EXPECT_EQ (parameter->getCurrentValueAsText(), row.defaultText) << row.id;
    }

    // Compares pointers, tying the processor's named members to the first and last host index.
    EXPECT_EQ (parameters[0], processor.sizeParam);
    EXPECT_EQ (parameters[8], processor.stuckParam);
}

TEST (Parameters, ChoiceListsAndTables)
{
    UlvaneAudioProcessor processor;
    EXPECT_EQ (processor.sizeBeatsParam->choices, sizeBeatsChoices);
    EXPECT_EQ (processor.sizeBeatsParam->choices[0], "1/16 trip");
    EXPECT_EQ (processor.sizeBeatsParam->choices[12], "1 bar");
    EXPECT_EQ (processor.triggerTypeParam->choices.joinIntoString ("|"),
               "Trigger All|Trigger Alternating|Trigger Random");
    EXPECT_EQ (processor.modeParam->choices.joinIntoString ("|"), "Millisecond|Beat|Level");
    EXPECT_EQ (processor.maxSizeParam->choices.joinIntoString ("|"), "Small|Medium|Large");

    // Multiples of a quarter note: a sixteenth is 1/4 of one, its triplet two thirds of that, so
    // 1/6. Index 7 is the quarter itself and index 12 a bar of four.
    EXPECT_EQ (noteValueMultipliers[0], 1.0f / 6.0f);
    EXPECT_EQ (noteValueMultipliers[7], 1.0f);
    EXPECT_EQ (noteValueMultipliers[12], 4.0f);
    EXPECT_EQ (maxSizeRanges[0].start, 0.02f);
    EXPECT_EQ (maxSizeRanges[2].end, 2.0f);
}

TEST (Parameters, SizeTextFollowsMaxSize)
{
    struct Case
    {
        int maxSize;
        float value;
        const char* text;
    };
    // The middle values follow from the ranges: 0.02 + 0.5 * 0.48 = 0.26 for Small and 0.02 + 0.5
    // * 1.98 = 1.01 for Large. The last two rows lie outside 0 to 1 and must show the nearest end
    // of the range.
    const Case cases[] {
        { 0, 0.0f, "0.02" }, { 1, 0.0f, "0.02" },  { 2, 0.0f, "0.02" }, { 0, 0.5f, "0.26" },
        { 1, 0.5f, "0.51" }, { 2, 0.5f, "1.01" },  { 0, 1.0f, "0.50" }, { 1, 1.0f, "1.00" },
        { 2, 1.0f, "2.00" }, { 1, -3.0f, "0.02" }, { 1, 7.0f, "1.00" },
    };

    UlvaneAudioProcessor processor;
    for (const auto& c : cases)
    {
        setMaxSize (processor, c.maxSize);
        EXPECT_EQ (processor.sizeParam->getText (c.value, 0), c.text) << c.maxSize << " " << c.value;
    }
}

TEST (Parameters, SizeTextIsCutToTheHostsMaximumLength)
{
    UlvaneAudioProcessor processor;
    // The text is cut, not rounded again: 0.51 in three characters is 0.5. A length of zero or
    // less means no limit.
    EXPECT_EQ (processor.sizeParam->getText (0.5f, 3), "0.5");
    EXPECT_EQ (processor.sizeParam->getText (0.5f, 0), "0.51");
    EXPECT_EQ (processor.sizeParam->getText (0.5f, -1), "0.51");
    EXPECT_EQ (processor.sizeParam->getText (0.5f, 100), "0.51");
}

TEST (Parameters, SizeValueFromTextAtMedium)
{
    struct Case
    {
        const char* text;
        float value;
    };
    // Numbers outside the Medium range, 0.02 to 1.00, go to the nearest end, and text without a
    // number gives the lower end.
    const Case cases[] {
        { "5", 1.0f }, { "-1", 0.0f }, { "abc", 0.0f }, { "", 0.0f }, { "0.02", 0.0f }, { "1.0", 1.0f }
    };

    UlvaneAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (processor.sizeParam->getValueForText (c.text), c.value) << c.text;

    const auto value = processor.sizeParam->getValueForText ("0.51");
    // The round trip is compared as text, since (0.51 - 0.02) / 0.98 need not come out as exactly
    // 0.5 in floating point.
    EXPECT_EQ (processor.sizeParam->getText (value, 0), "0.51");
}

TEST (Parameters, MaxSizeRescalesSizeWithoutChangingItsValue)
{
    UlvaneAudioProcessor processor;
    setMaxSize (processor, 2);
    // The stored value stays at 0.5, so a change of Max Size does not move Size for the host; only
    // its text goes from 0.51 to 1.01.
    EXPECT_EQ (processor.sizeParam->get(), 0.5f);
    EXPECT_EQ (processor.sizeParam->getCurrentValueAsText(), "1.01");
}

TEST (Parameters, OtherTextsAreTheFrameworkDefaults)
{
    UlvaneAudioProcessor processor;
    // Goes through the base class because JUCE's own parameter classes make their overrides of
    // `getText` and `getValueForText` private.
    auto text = [] (juce::AudioProcessorParameter* p, float v, int length = 0) { return p->getText (v, length); };
    auto valueFor = [] (juce::AudioProcessorParameter* p, const char* t) { return p->getValueForText (t); };

    EXPECT_EQ (text (processor.modeParam, 0.0f), "Millisecond");
    EXPECT_EQ (text (processor.modeParam, 1.0f), "Level");
    EXPECT_FLOAT_EQ (valueFor (processor.modeParam, "Level"), 1.0f);
    EXPECT_EQ (text (processor.timeAlignParam, 1.0f), "On");
    EXPECT_EQ (text (processor.mixParam, 0.5f), "50.0000000");
    EXPECT_EQ (text (processor.mixParam, 0.5f, 4), "50.0");
    // -20 lies 25 above the lower end of a range 45 wide.
    EXPECT_FLOAT_EQ (valueFor (processor.triggerLevelParam, "-20"), 25.0f / 45.0f);
}

TEST (Parameters, SizeBeatsIndexIsTheHostValueTimesTwelveRounded)
{
    UlvaneAudioProcessor processor;
    // Four steps to each index, so values between the indices are tried too. Step 3 gives 0.75,
    // which must become index 1, where truncation would give 0.
    for (int step = 0; step <= 48; ++step)
    {
        const float v = (float) step / 48.0f;
        processor.sizeBeatsParam->setValueNotifyingHost (v);
        EXPECT_EQ (processor.sizeBeatsParam->getIndex(), juce::roundToInt (v * 12.0f)) << v;
    }
}

// The LV2 description names each parameter's unit from the table: a unit symbol the LV2 units
// vocabulary lookup does not know would silently leave the parameter without one.
TEST (Parameters, EveryUnitOfTheTableHasItsLv2Unit)
{
    // Compares two yes-or-no answers, so it fails both for a unit the lookup does not know and for
    // a parameter without a unit that is given one.
    for (const auto* row : parameterTable::hostOrder)
        EXPECT_EQ (lv2UnitOf (row->id) != nullptr, juce::String (row->unit).isNotEmpty()) << row->id;

    EXPECT_EQ (lv2UnitOf ("no such parameter"), nullptr);
}
