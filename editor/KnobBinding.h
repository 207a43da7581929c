#pragma once

#include "editor/TextureSlider.h"
#include "plugin/UlvaneAudioProcessor.h"

// Joins a knob to the parameter a row of the parameter table describes. The knob takes the row's
// range, step and skew; a drag or a key is one change gesture of the host, inside which every move
// of the knob writes the parameter; on each tick of the window the knob follows the parameter
// without telling anyone; a screen reader hears the host's text for the value and may type one.
class KnobBinding : private juce::Slider::Listener
{
public:
    // How far the arrow keys (fine) and Page Up/Down (coarse) move the knob.
    struct KeySteps
    {
        double fine, coarse;
    };

    KnobBinding (TextureSlider& knob, UlvaneAudioProcessor& processor, const ParameterRow& row, KeySteps keySteps);
    ~KnobBinding() override;

    // Moves the knob to the parameter's value, notifying nobody.
    void follow();

    // The parameter's value in its own units (a choice by index).
    double parameterValue() const;

    // True from the start of a gesture on the knob to its end.
    bool isTurning() const noexcept { return turning; }

private:
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    TextureSlider& knob;
    const ParameterRow& row;
    juce::RangedAudioParameter& parameter;
    bool turning = false;

    JUCE_DECLARE_NON_COPYABLE (KnobBinding)
};
