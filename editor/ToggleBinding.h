#pragma once

#include "editor/ZorbImageButton.h"
#include "editor/ZorbImageMomentaryButton.h"
#include "plugin/UlvaneAudioProcessor.h"

// Joins an on/off button to the toggle parameter a row of the parameter table describes. A click
// writes the button's state inside one change gesture of the host; on each tick of the window the
// button follows the parameter without telling anyone; a screen reader hears the button by the
// parameter's name and the host's text as its value.
class ToggleBinding : private juce::Button::Listener
{
public:
    // A switch: only a click that changes the value is a gesture.
    ToggleBinding (ZorbImageButton& button, UlvaneAudioProcessor& processor, const ParameterRow& row);

    // A momentary button: every click is a touch of the control, and a gesture even when the value
    // stays (the second click of a press, the press of a latched button).
    ToggleBinding (ZorbImageMomentaryButton& button, UlvaneAudioProcessor& processor, const ParameterRow& row);

    ~ToggleBinding() override;

    // Sets the button to the parameter's state, notifying nobody; true when it changed.
    bool follow();

    bool isOn() const;

private:
    ToggleBinding (juce::Button& button, UlvaneAudioProcessor& processor, const ParameterRow& row,
                   bool gestureOnEveryClick);
    void buttonClicked (juce::Button* button) override;

    juce::Button& button;
    juce::AudioParameterBool& parameter;
    const bool gestureOnEveryClick;

    JUCE_DECLARE_NON_COPYABLE (ToggleBinding)
};
