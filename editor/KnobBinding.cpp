#include "editor/KnobBinding.h"

#include "editor/HostValueText.h"

namespace
{
// Knobs hold numbers and choices: the row's kind says which class the parameter is.
juce::AudioParameterChoice& asChoice (juce::RangedAudioParameter& parameter)
{
    return static_cast<juce::AudioParameterChoice&> (parameter);
}

juce::AudioParameterFloat& asNumber (juce::RangedAudioParameter& parameter)
{
    return static_cast<juce::AudioParameterFloat&> (parameter);
}
} // namespace

KnobBinding::KnobBinding (TextureSlider& knobToJoin, UlvaneAudioProcessor& processor, const ParameterRow& rowOfKnob,
                          KeySteps keySteps)
    : knob (knobToJoin),
      row (rowOfKnob),
      parameter (processor.parameterOf (rowOfKnob))
{
    jassert (row.kind != ParameterKind::toggle);
    knob.setRange (row.minimum, row.maximum, row.knobStep);
    if (row.knobMidpoint != 0.0)
        knob.setSkewFactorFromMidPoint (row.knobMidpoint);

    // The knob follows its parameter and every change reaches the parameter at once, so the
    // parameter's own text is the knob's.
    auto& shown = parameter;
    knob.setTitle (shown.getName (64));
    knob.textFromValueFunction = [&shown] (double) { return hostValueText (shown); };
    knob.valueFromTextFunction = [&shown] (const juce::String& text) {
        return (double) shown.convertFrom0to1 (shown.getValueForText (text));
    };
    knob.setKeyboardSteps (keySteps.fine, keySteps.coarse);
    knob.addListener (this);
}

KnobBinding::~KnobBinding()
{
    knob.removeListener (this);
}

double KnobBinding::parameterValue() const
{
    if (row.kind == ParameterKind::choice)
        return asChoice (parameter).getIndex();

    return asNumber (parameter).get();
}

void KnobBinding::follow()
{
    knob.setValue (parameterValue(), juce::dontSendNotification);
}

void KnobBinding::sliderValueChanged (juce::Slider*)
{
    // Assigned as the parameter's own class takes it, which tells the host only of a real change.
    if (row.kind == ParameterKind::choice)
        asChoice (parameter) = (int) knob.getValue();
    else
        asNumber (parameter) = (float) knob.getValue();
}

void KnobBinding::sliderDragStarted (juce::Slider*)
{
    parameter.beginChangeGesture();
    turning = true;
}

void KnobBinding::sliderDragEnded (juce::Slider*)
{
    parameter.endChangeGesture();
    turning = false;
}
