/*
 * Shows the framework's device selector, with a mute row above it on request, and keeps the
 * component as tall as the two together. When the selector changes its own height,
 * childBoundsChanged() resizes the component, and resized() then lays out the row and the selector
 * again.
 */
#include "plugin/StandaloneAudioSettings.h"

StandaloneAudioSettings::StandaloneAudioSettings (juce::AudioDeviceManager& deviceManager, int maxInputs,
                                                  int maxOutputs, juce::Value& muteInput, bool offerMute)
    : deviceSelector (deviceManager, 0, maxInputs, 0, maxOutputs, false, false, true, false),
      offersMute (offerMute)
{
    setOpaque (true);

    muteButton.setClickingTogglesState (true);
    // The button and the caller's value share one source from here on, so a click changes the mute
    // value without a listener.
    muteButton.getToggleStateValue().referTo (muteInput);

    addAndMakeVisible (deviceSelector);

    if (offersMute)
    {
        addAndMakeVisible (muteButton);
        addAndMakeVisible (muteLabel);
        muteLabel.attachToComponent (&muteButton, true);
    }
}

void StandaloneAudioSettings::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void StandaloneAudioSettings::resized()
{
    const juce::ScopedValueSetter<bool> scope (isResizing, true);
    auto area = getLocalBounds();

    if (offersMute)
    {
        const auto itemHeight = deviceSelector.getItemHeight();
        const auto row = area.removeFromTop (itemHeight);
        const auto separatorHeight = itemHeight / 2;
        muteButton.setBounds (row.proportionOfWidth (0.35f), separatorHeight, row.proportionOfWidth (0.60f),
                              itemHeight);
        area.removeFromTop (separatorHeight);
    }

    deviceSelector.setBounds (area);
}

void StandaloneAudioSettings::childBoundsChanged (juce::Component* child)
{
    // Placing the selector in resized() also lands here; the flag keeps that from starting another
    // resize.
    if (! isResizing && child == &deviceSelector)
        setToRecommendedSize();
}

void StandaloneAudioSettings::setToRecommendedSize()
{
    const auto itemHeight = deviceSelector.getItemHeight();
    // The same height that resized() takes off the top: an item height of 24 gives 24 + 12 = 36,
    // which leaves the selector exactly its own height.
    const auto extraHeight = offersMute ? itemHeight + itemHeight / 2 : 0;
    setSize (getWidth(), deviceSelector.getHeight() + extraHeight);
}
