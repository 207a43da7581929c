#include "editor/UlvaneAudioProcessorEditor.h"
#include "plugin/UlvaneAudioProcessor.h"

// The processor's window, linked wherever the window is built; builds without one link
// plugin/NoWindow.cpp instead.
juce::AudioProcessorEditor* UlvaneAudioProcessor::createEditor()
{
    return new UlvaneAudioProcessorEditor (*this);
}

bool UlvaneAudioProcessor::hasEditor() const
{
    return true;
}
