#pragma once

#include "editor/ZorbImageButton.h"
#include "plugin/UlvaneAudioProcessor.h"

#include <functional>
#include <vector>

// Joins a radio group of buttons to the choice parameter a row of the parameter table describes,
// the first button to the first choice. A click that leaves another button on writes its choice
// inside one change gesture of the host; on each tick of the window the button of the parameter's
// choice comes on without telling anyone; a screen reader hears each button by its choice's name,
// the group by the parameter's, and the host's text for the choice as every button's value.
class RadioGroupBinding : private juce::Button::Listener
{
public:
    RadioGroupBinding (std::vector<ZorbImageButton*> buttonsInChoiceOrder, UlvaneAudioProcessor& processor,
                       const ParameterRow& row);
    ~RadioGroupBinding() override;

    // Switches on the button of the parameter's choice, notifying nobody; true when it was off.
    bool follow();

    // The parameter's choice.
    int chosenIndex() const;

    template <typename Choice>
    Choice chosen() const
    {
        return choiceAt<Choice> (chosenIndex());
    }

    // Called after a click has written a new choice.
    std::function<void()> onChange;

private:
    void buttonClicked (juce::Button* button) override;
    int firstButtonOn() const;

    std::vector<ZorbImageButton*> buttons;
    juce::AudioParameterChoice& parameter;

    JUCE_DECLARE_NON_COPYABLE (RadioGroupBinding)
};
