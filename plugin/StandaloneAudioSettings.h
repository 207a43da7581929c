#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The Standalone's audio settings, as the framework's standalone dialog lays them out
// (StandalonePluginHolder::SettingsComponent) but without its "Active MIDI inputs" list, which an
// effect that takes no MIDI has no use for: the audio system, device, channels, sample rate and
// block size, and, when the input could feed back into the output, whether it is muted.
class StandaloneAudioSettings final : public juce::Component
{
public:
    // Up to `maxInputs` and `maxOutputs` channels, in stereo pairs. `muteInput` is the framework's
    // mute value; its switch is shown when `offerMute` is set.
    StandaloneAudioSettings (juce::AudioDeviceManager& deviceManager, int maxInputs, int maxOutputs,
                             juce::Value& muteInput, bool offerMute);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;

    // As tall as the device selector needs at the current width.
    void setToRecommendedSize();

    const juce::AudioDeviceSelectorComponent& getDeviceSelector() const { return deviceSelector; }
    const juce::ToggleButton& getMuteButton() const { return muteButton; }

private:
    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label muteLabel { "Feedback Loop:", "Feedback Loop:" };
    juce::ToggleButton muteButton { "Mute audio input" };
    const bool offersMute;
    bool isResizing = false;

    JUCE_DECLARE_NON_COPYABLE (StandaloneAudioSettings)
};
