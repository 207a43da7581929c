/*
 * Carries an on/off value both ways between a button and its parameter. Both public constructors
 * label the button, then delegate to the private one, which starts listening; clicks then reach
 * the parameter through buttonClicked, and follow brings the parameter's value back.
 */
#include "editor/ToggleBinding.h"

#include "editor/HostValueText.h"

namespace
{
template <typename Button>
Button& described (Button& button, const juce::AudioProcessorParameter& parameter)
{
    button.setTitle (parameter.getName (64));
    // The lambda holds a reference, so the parameter must outlive the button's use of it.
    button.setValueText ([&parameter] { return hostValueText (parameter); });
    return button;
}
} // namespace

ToggleBinding::ToggleBinding (ZorbImageButton& switchToJoin, UlvaneAudioProcessor& processor, const ParameterRow& row)
    : ToggleBinding (described (switchToJoin, processor.parameterOf (row)), processor, row, false)
{}

ToggleBinding::ToggleBinding (ZorbImageMomentaryButton& buttonToJoin, UlvaneAudioProcessor& processor,
                              const ParameterRow& row)
    : ToggleBinding (described (buttonToJoin, processor.parameterOf (row)), processor, row, true)
{}

ToggleBinding::ToggleBinding (juce::Button& buttonToJoin, UlvaneAudioProcessor& processor, const ParameterRow& row,
                              bool everyClick)
    : button (buttonToJoin),
      parameter (static_cast<juce::AudioParameterBool&> (processor.parameterOf (row))),
      gestureOnEveryClick (everyClick)
{
    // The cast above is unchecked: a row of another kind must not get here.
    jassert (row.kind == ParameterKind::toggle);
    button.addListener (this);
}

ToggleBinding::~ToggleBinding()
{
    button.removeListener (this);
}

bool ToggleBinding::isOn() const
{
    return parameter.get();
}

bool ToggleBinding::follow()
{
    if (button.getToggleState() == isOn())
        return false;

    // Without a notification buttonClicked does not run, so a host change is not written back as a
    // new gesture.
    button.setToggleState (isOn(), juce::dontSendNotification);
    return true;
}

void ToggleBinding::buttonClicked (juce::Button*)
{
    const bool on = button.getToggleState();
    // A switch already matching its parameter stops here.
    if (on == isOn() && ! gestureOnEveryClick)
        return;

    parameter.beginChangeGesture();
    parameter = on;
    parameter.endChangeGesture();
}
