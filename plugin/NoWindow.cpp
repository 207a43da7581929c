#include "plugin/UlvaneAudioProcessor.h"

// The processor of a build without its window (the race and fuzzing builds, which exercise the
// audio and state code only): the host is told there is no editor, and nothing of the window,
// pictures included, is compiled or linked.
juce::AudioProcessorEditor* UlvaneAudioProcessor::createEditor()
{
    return nullptr;
}

bool UlvaneAudioProcessor::hasEditor() const
{
    return false;
}
