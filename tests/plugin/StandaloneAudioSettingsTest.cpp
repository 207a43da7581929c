// The Standalone's audio settings: the framework's device selector without a MIDI input list, and
// the input mute where feedback is possible. The device manager knows only two device types of the
// test's own, as the Standalone knows ALSA and JACK, so no sound system is scanned.
#include "plugin/StandaloneAudioSettings.h"

#include <gtest/gtest.h>

namespace
{
class NoDevicesType final : public juce::AudioIODeviceType
{
public:
    explicit NoDevicesType (const juce::String& name)
        : AudioIODeviceType (name)
    {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return {}; }
    int getDefaultDeviceIndex (bool) const override { return -1; }
    int getIndexOfDevice (juce::AudioIODevice*, bool) const override { return -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return nullptr; }
};

// Every text the component and what is inside it show in a label or on a button.
juce::StringArray textsIn (const juce::Component& component)
{
    juce::StringArray texts;

    if (const auto* label = dynamic_cast<const juce::Label*> (&component))
        texts.add (label->getText());

    if (const auto* button = dynamic_cast<const juce::Button*> (&component))
        texts.add (button->getButtonText());

    for (const auto* child : component.getChildren())
        texts.addArray (textsIn (*child));

    return texts;
}

class StandaloneAudioSettingsTest : public testing::Test
{
protected:
    StandaloneAudioSettingsTest()
    {
        deviceManager.addAudioDeviceType (std::make_unique<NoDevicesType> ("First"));
        deviceManager.addAudioDeviceType (std::make_unique<NoDevicesType> ("Second"));
    }

    std::unique_ptr<StandaloneAudioSettings> make (bool offerMute)
    {
        auto settings = std::make_unique<StandaloneAudioSettings> (deviceManager, 2, 2, muteInput, offerMute);
        settings->setSize (500, 550);
        settings->setToRecommendedSize();
        return settings;
    }

    juce::AudioDeviceManager deviceManager;
    juce::Value muteInput { true };
};
} // namespace

TEST_F (StandaloneAudioSettingsTest, OffersNoMidiInputs)
{
    const auto settings = make (true);

    EXPECT_EQ (settings->getDeviceSelector().getMidiInputSelectorListBox(), nullptr);

    for (const auto& text : textsIn (*settings))
        EXPECT_FALSE (text.containsIgnoreCase ("MIDI")) << "shown: " << text;

    // The audio system is still chosen there.
    EXPECT_TRUE (textsIn (*settings).contains ("Audio device type:"));
}

TEST_F (StandaloneAudioSettingsTest, TheMuteSwitchFollowsTheFrameworksValue)
{
    const auto settings = make (true);
    const auto& mute = settings->getMuteButton();

    ASSERT_EQ (mute.getParentComponent(), settings.get());
    ASSERT_TRUE (mute.isVisible());
    EXPECT_TRUE (mute.getToggleState());

    muteInput = false;
    EXPECT_FALSE (mute.getToggleState());

    // Its row sits above the device selector and the height takes it in.
    EXPECT_GE (settings->getDeviceSelector().getY(), mute.getBottom());
    EXPECT_EQ (settings->getHeight(), settings->getDeviceSelector().getBottom());
}

TEST_F (StandaloneAudioSettingsTest, WithoutFeedbackThereIsNoMuteSwitch)
{
    const auto settings = make (false);

    EXPECT_EQ (settings->getMuteButton().getParentComponent(), nullptr);
    EXPECT_EQ (settings->getDeviceSelector().getY(), 0);
    EXPECT_EQ (settings->getHeight(), settings->getDeviceSelector().getHeight());
}
