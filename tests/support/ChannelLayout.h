#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Gives the processor one input and one output channel, as a host does for a mono track.
inline void setMonoLayout (juce::AudioProcessor& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    processor.setBusesLayout (mono);
}
