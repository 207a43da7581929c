/*
 * Pins down what a host sees of a newly built processor that nothing has prepared yet: which bus
 * layouts it takes, how it answers the standard questions about names, programs and channels, and
 * the starting values of its public members. Each test builds its own processor, so nothing
 * carries over from one to the next. A table of layouts drives the first test; the others read one
 * answer after another.
 */
#include "plugin/UlvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

struct LayoutCase
{
    const char* name;
    Set input;
    Set output;
    bool accepted;
};

// Builds a layout with exactly one bus each way, the same number the processor has; JUCE turns
// down a layout with a different number of buses before it asks the plug-in.
juce::AudioProcessor::BusesLayout makeLayout (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}
} // namespace

TEST (ProcessorShell, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    const LayoutCase cases[] {
        { "mono/mono", Set::mono(), Set::mono(), true },
        { "stereo/stereo", Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), false },
        { "stereo in, mono out", Set::stereo(), Set::mono(), false },
        { "disabled in, stereo out", Set::disabled(), Set::stereo(), false },
        { "5.1 both ways", Set::create5point1(), Set::create5point1(), false },
        { "LCR both ways", Set::createLCR(), Set::createLCR(), false },
        { "quadraphonic both ways", Set::quadraphonic(), Set::quadraphonic(), false },
    };

    UlvaneAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c.input, c.output)), c.accepted) << c.name;
}

TEST (ProcessorShell, AnswersTheHostAsAnEffectWithOneNamelessProgram)
{
    UlvaneAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Palimora");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // -1, 1 and 99 lie outside the single program, so an index out of range must give an empty
    // name too.
    for (int index : { -1, 0, 1, 99 })
        EXPECT_EQ (processor.getProgramName (index), "");

    // Both calls must leave no trace: there is no program 5, and the one program keeps its empty
    // name.
    processor.setCurrentProgram (5);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");

    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (ProcessorShell, HelpStateStartsOffAndEngineMembersComeInPairs)
{
    UlvaneAudioProcessor processor;

    EXPECT_FALSE (processor.showHelp);
    EXPECT_FALSE (processor.wasPlaying);
    EXPECT_EQ (processor.alignOffset, 0);
    EXPECT_EQ (processor.preparedSampleRate, 48000.0);
    EXPECT_EQ (processor.engines.size(), 2u);
    EXPECT_EQ (processor.levelFollowers.size(), 2u);
    EXPECT_EQ (processor.outputAlignDelays.size(), 2u);
    EXPECT_EQ (processor.dryAlignDelays.size(), 2u);
    EXPECT_EQ (processor.mixSmoothers.size(), 2u);
    // Stops the test here on a wrong size, as the next line indexes the first element.
    ASSERT_EQ (processor.dryBuffers.size(), 2u);
    EXPECT_TRUE (processor.dryBuffers[0].empty());
    EXPECT_EQ (processor.outputAlignDelays[0].capacity, 768000);
    EXPECT_EQ (processor.dryAlignDelays[1].capacity, 768000);
}
