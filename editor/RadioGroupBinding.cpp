#include "editor/RadioGroupBinding.h"

#include "editor/HostValueText.h"

RadioGroupBinding::RadioGroupBinding (std::vector<ZorbImageButton*> buttonsInChoiceOrder,
                                      UlvaneAudioProcessor& processor, const ParameterRow& row)
    : buttons (std::move (buttonsInChoiceOrder)),
      parameter (static_cast<juce::AudioParameterChoice&> (processor.parameterOf (row)))
{
    jassert (row.kind == ParameterKind::choice && (int) buttons.size() == parameter.choices.size());
    auto& shown = parameter;

    for (size_t choice = 0; choice < buttons.size(); ++choice)
    {
        auto& button = *buttons[choice];
        button.setTitle (shown.choices[(int) choice]);
        button.setDescription (shown.getName (64));
        button.setValueText ([&shown] { return hostValueText (shown); });
        button.addListener (this);
    }
}

RadioGroupBinding::~RadioGroupBinding()
{
    for (auto* button : buttons)
        button->removeListener (this);
}

int RadioGroupBinding::chosenIndex() const
{
    return parameter.getIndex();
}

bool RadioGroupBinding::follow()
{
    const auto choice = chosenIndex();
    if (! juce::isPositiveAndBelow (choice, (int) buttons.size()))
        return false;

    auto& button = *buttons[(size_t) choice];
    if (button.getToggleState())
        return false;

    // The framework turns the other buttons of the group off, as silently.
    button.setToggleState (true, juce::dontSendNotification);
    return true;
}

int RadioGroupBinding::firstButtonOn() const
{
    for (size_t choice = 0; choice < buttons.size(); ++choice)
        if (buttons[choice]->getToggleState())
            return (int) choice;

    return -1;
}

// A click on an off button turns the group's other button off first, and that click finds no button
// on; the click of the button coming on then writes its choice.
void RadioGroupBinding::buttonClicked (juce::Button*)
{
    const auto choice = firstButtonOn();
    if (choice < 0 || choice == chosenIndex())
        return;

    parameter.beginChangeGesture();
    parameter = choice;
    parameter.endChangeGesture();

    if (onChange != nullptr)
        onChange();
}
