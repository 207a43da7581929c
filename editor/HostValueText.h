#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The words the host shows for a parameter's current value, with its unit label if it has one: what
// a screen reader hears as the value of the control joined to the parameter.
inline juce::String hostValueText (const juce::AudioProcessorParameter& parameter)
{
    const auto label = parameter.getLabel();
    return parameter.getCurrentValueAsText() + (label.isEmpty() ? juce::String() : " " + label);
}
