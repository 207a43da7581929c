// The editor on a real window (under Xvfb in the test suite), driven through its peer with the
// same mouse events a user produces, and watched from the host's side of the processor.

#include "WindowFixture.h"

#include <gtest/gtest.h>

namespace
{
// Drives the plugin's editor on a real window and checks both directions between its controls and
// the processor's parameters. A click or drag enters as mouse events and must reach the parameter
// inside a host gesture, while a host write must reach the controls at a tick. The fixture's
// processor, editor and ear are shared by the steps of a test, so the records are cleared just
// before an action whose notifications are to be counted. A fresh editor is in Beat mode, which
// decides the knobs, cover and lights it starts with.
class EditorWindow : public EditorOnDesktop
{
};

} // namespace

TEST_F (EditorWindow, OpensShowingTheStoredParameters)
{
    EXPECT_EQ (editor->getWidth(), 593);
    EXPECT_EQ (editor->getHeight(), 610);
    EXPECT_FALSE (editor->isResizable());
    EXPECT_TRUE (editor->beatModeButton.getToggleState());
    EXPECT_TRUE (editor->triggerAllButton.getToggleState());
    EXPECT_TRUE (editor->mediumSizeButton.getToggleState());
    EXPECT_FALSE (editor->timeAlignSwitch.getToggleState());
    EXPECT_TRUE (editor->sizeBeatsKnob.isVisible());
    EXPECT_FALSE (editor->sizeKnob.isVisible());
    EXPECT_TRUE (editor->maxSizeCover.isVisible());
    EXPECT_EQ (editor->stuckButton.getName(), "Rivorivev");
    EXPECT_EQ (UlvaneAudioProcessorEditor::versionLine (juce::AudioProcessor::wrapperType_VST),
               "Palimora VST v1.03.249");
    EXPECT_EQ (UlvaneAudioProcessorEditor::versionLine (juce::AudioProcessor::wrapperType_VST3),
               "Palimora VST3 v1.03.249");
    EXPECT_EQ (UlvaneAudioProcessorEditor::versionLine (juce::AudioProcessor::wrapperType_AudioUnitv3),
               "Palimora AU v1.03.249");
    // The standalone wrapper adds no format name, and the space on each side of it stays: the
    // comparison is exact, so a trimmed line would fail.
    EXPECT_EQ (UlvaneAudioProcessorEditor::versionLine (juce::AudioProcessor::wrapperType_Standalone),
               "Palimora  v1.03.249");
}

TEST_F (EditorWindow, ClickingARadioButtonSetsItsParameterOnceInsideAGesture)
{
    // The clicks build on one another with no reset between them, so each entry has to choose a
    // button that is not lit yet; a click on a lit one gives no change where one is expected.
    for (const auto& c : radioClicks)
    {
        ear.records.clear();
        click (c.point);
        EXPECT_EQ (choiceIndex (processor, c.parameter), c.index) << c.name;
        const auto& r = ear.records[c.parameter];
        EXPECT_EQ (r.changes, 1) << c.name;
        EXPECT_EQ (r.gestureBegins, 1) << c.name;
        EXPECT_EQ (r.gestureEnds, 1) << c.name;
        EXPECT_TRUE (r.changedInsideGesture) << c.name;
        EXPECT_EQ (ear.records.size(), 1u) << c.name << ": no other parameter may move";
    }
}

TEST_F (EditorWindow, TimeAlignSwitchTogglesItsParameter)
{
    click (timeAlignPoint);
    EXPECT_TRUE (processor.timeAlignParam->get());
    click (timeAlignPoint);
    EXPECT_FALSE (processor.timeAlignParam->get());
    EXPECT_EQ (ear.records[timeAlignIndex].changes, 2);
    EXPECT_EQ (ear.records[timeAlignIndex].gestureBegins, 2);
    EXPECT_TRUE (ear.records[timeAlignIndex].changedInsideGesture);
}

TEST_F (EditorWindow, HostAutomationMovesTheControlsWithinOneTickAndSendsNothingBack)
{
    // Host values are normalised to 0..1. A three-way choice sits at 0, 0.5 and 1; sizeBeats runs
    // to 12, so 3/12 reads 3; the trigger level spans 45 up from -45, so 20/45 reads -45 + 20 =
    // -25.
    processor.modeParam->setValueNotifyingHost (1.0f); // Level
    processor.triggerTypeParam->setValueNotifyingHost (0.5f); // Alternating
    processor.maxSizeParam->setValueNotifyingHost (0.0f); // Small
    processor.timeAlignParam->setValueNotifyingHost (1.0f);
    processor.stuckParam->setValueNotifyingHost (1.0f);
    processor.sizeParam->setValueNotifyingHost (0.25f);
    processor.sizeBeatsParam->setValueNotifyingHost (3.0f / 12.0f);
    processor.triggerLevelParam->setValueNotifyingHost (20.0f / 45.0f);
    processor.mixParam->setValueNotifyingHost (0.3f);
    // The host's own writes above are heard too. Clearing them here leaves the final zero to count
    // only what the tick sends.
    ear.records.clear();

    tick();

    EXPECT_TRUE (editor->levelModeButton.getToggleState());
    EXPECT_FALSE (editor->beatModeButton.getToggleState());
    EXPECT_TRUE (editor->triggerAlternatingButton.getToggleState());
    EXPECT_FALSE (editor->triggerAllButton.getToggleState());
    EXPECT_TRUE (editor->smallSizeButton.getToggleState());
    EXPECT_FALSE (editor->mediumSizeButton.getToggleState());
    EXPECT_TRUE (editor->timeAlignSwitch.getToggleState());
    EXPECT_TRUE (editor->stuckButton.getToggleState());
    EXPECT_NEAR (editor->sizeKnob.getValue(), 0.25, 0.001);
    EXPECT_EQ (editor->sizeBeatsKnob.getValue(), 3.0);
    EXPECT_NEAR (editor->triggerLevelKnob.getValue(), -25.0, 0.1);
    EXPECT_NEAR (editor->mixKnob.getValue(), 30.0, 0.1);
    EXPECT_EQ (editor->videoScreen.panel.mode, TimeMode::level);
    EXPECT_EQ (editor->videoScreen.panel.triggerType, TriggerType::alternating);
    EXPECT_TRUE (editor->videoScreen.panel.timeAlignOn);
    EXPECT_EQ (ear.totalChanges(), 0);
}

TEST_F (EditorWindow, LevelModeEnablesTheTriggerKnobAndItsLights)
{
    EXPECT_FALSE (editor->triggerLevelKnob.isEnabled());
    EXPECT_TRUE (editor->lightInactiveImage.isVisible());

    click (levelPlate);
    EXPECT_TRUE (editor->triggerLevelKnob.isEnabled());
    EXPECT_FALSE (editor->lightInactiveImage.isVisible());
    EXPECT_TRUE (editor->lightIdleImage.isVisible());
    EXPECT_FALSE (editor->lightTriggeredImage.isVisible());
    EXPECT_TRUE (editor->sizeKnob.isVisible());
    // Millisecond and Level share the Size knob, so the mode picks its film strip; Level is choice
    // 2.
    EXPECT_TRUE (editor->sizeKnob.getFilmStrip() == editor->modeKnobStrips[2]);
}

TEST_F (EditorWindow, PressingTheInactiveTriggerKnobShowsTheRefusalAndLeavesItsValue)
{
    const auto before = processor.triggerLevelParam->get();
    press (triggerLevelPoint);
    tick();
    EXPECT_TRUE (editor->levelRefusalImage.isVisible());

    // Forty pixels upwards with the button held: on an enabled knob this is the movement that
    // raises the value.
    mouse (triggerLevelPoint.translated (0, -40), juce::ModifierKeys::leftButtonModifier);
    release (triggerLevelPoint.translated (0, -40));
    tick();
    EXPECT_FALSE (editor->levelRefusalImage.isVisible());
    EXPECT_EQ (processor.triggerLevelParam->get(), before);
}

TEST_F (EditorWindow, BeatModeSwapsTheKnobsAndTheCoverTakesTheMaxSizeClicks)
{
    click (millisecondPlate);
    EXPECT_TRUE (editor->sizeKnob.isVisible());
    EXPECT_FALSE (editor->sizeBeatsKnob.isVisible());
    EXPECT_FALSE (editor->maxSizeCover.isVisible());

    click (beatPlate);
    EXPECT_FALSE (editor->sizeKnob.isVisible());
    EXPECT_TRUE (editor->sizeBeatsKnob.isVisible());
    EXPECT_TRUE (editor->maxSizeCover.isVisible());
    EXPECT_EQ (editor->sizeBeatsKnob.getBounds(), editor->sizeKnob.getBounds());

    ear.records.clear();
    click (largeKey);
    // Index 1 is Medium, the starting choice. A click that got past the cover would have made it
    // Large.
    EXPECT_EQ (processor.maxSizeParam->getIndex(), 1);
    EXPECT_EQ (ear.totalChanges(), 0);
}

TEST_F (EditorWindow, ShiftReleaseLatchesStuck)
{
    press (stuckPoint);
    EXPECT_TRUE (processor.stuckParam->get());
    release (stuckPoint, juce::ModifierKeys::shiftModifier);
    tick();
    EXPECT_TRUE (processor.stuckParam->get()) << "a Shift-release keeps it on";
    EXPECT_TRUE (editor->stuckButton.getToggleState());

    // The button is still latched here, so this press changes no value; the release without Shift
    // is what switches the parameter off.
    press (stuckPoint);
    release (stuckPoint);
    tick();
    EXPECT_FALSE (processor.stuckParam->get()) << "the next plain release lets go";
    EXPECT_TRUE (ear.records[stuckIndex].changedInsideGesture);
}

TEST_F (EditorWindow, TriggerLightLagsByTheMaxSizeHistory)
{
    processor.modeParam->setValueNotifyingHost (1.0f);
    tick();

    struct Case
    {
        float maxSize;
        int lag;
    };
    for (const auto& c : { Case { 0.0f, 6 }, Case { 0.5f, 14 }, Case { 1.0f, 29 } })
    {
        processor.maxSizeParam->setValueNotifyingHost (c.maxSize);
        processor.engines[0].setLevelTriggerIndex (-1);
        // Forty ticks without a trigger outlast the longest lag, 29, so nothing left from the case
        // before can light up in this one.
        for (int i = 0; i < 40; ++i)
            tick();

        processor.engines[0].setLevelTriggerIndex (10); // one block with a trigger, sampled by one tick
        tick();
        processor.engines[0].setLevelTriggerIndex (-1);

        int litAt = -1, litTicks = 0;
        // t = 1 is the first tick after the one that sampled the trigger. Small must light at t =
        // 6, Medium at 14 and Large at 29; running on to 40 shows that the light does not come
        // back.
        for (int t = 1; t <= 40; ++t)
        {
            tick();
            if (editor->lightTriggeredImage.isVisible())
            {
                litAt = litAt < 0 ? t : litAt;
                ++litTicks;
            }
        }
        EXPECT_EQ (litAt, c.lag) << c.maxSize;
        EXPECT_EQ (litTicks, 1) << c.maxSize;
    }
}

TEST_F (EditorWindow, ReadoutShowsNoteValuesOnlyInBeatMode)
{
    processor.sizeBeatsParam->setValueNotifyingHost (5.0f / 12.0f);
    int noteCells = 0, beatTicks = 400;
    for (int t = 0; t < beatTicks; ++t)
    {
        tick();
        const auto cell = editor->timeReadout.getCell();
        EXPECT_TRUE (cell == 12 || (cell >= 0 && cell <= 5)) << cell;
        noteCells += cell == 12 ? 1 : 0;
    }
    // The readout may leave cell 12 for cells 0 to 5 now and then, but must show it on more than
    // 360 of the 400 ticks.
    EXPECT_GT (noteCells, beatTicks * 9 / 10);

    // 0 is Millisecond and 1 is Level. Beat, at 0.5, is left out because cell 12 must not appear
    // in the other two.
    for (float mode : { 0.0f, 1.0f })
    {
        processor.modeParam->setValueNotifyingHost (mode);
        for (int t = 0; t < 300; ++t)
        {
            tick();
            const auto cell = editor->timeReadout.getCell();
            EXPECT_TRUE (cell >= 0 && cell <= 5) << cell;
        }
    }
}

TEST_F (EditorWindow, HelpStateOutlivesTheWindowButNotTheProcessor)
{
    click (helpKey);
    EXPECT_TRUE (processor.showHelp);
    EXPECT_TRUE (editor->helpOverlay.isVisible());
    EXPECT_EQ (ear.totalChanges(), 0);

    // The old editor goes first: reset alone would build the new one while the old still exists,
    // because its argument is evaluated before the old pointer is deleted.
    editor = nullptr;
    editor.reset (static_cast<UlvaneAudioProcessorEditor*> (processor.createEditor()));
    editor->timerCallback();
    EXPECT_TRUE (editor->helpButton.getToggleState());
    EXPECT_TRUE (editor->helpOverlay.isVisible());

    UlvaneAudioProcessor freshProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> freshEditor (freshProcessor.createEditor());
    EXPECT_FALSE (static_cast<UlvaneAudioProcessorEditor&> (*freshEditor).helpButton.getToggleState());
}

TEST_F (EditorWindow, DraggingAKnobWritesItsParameterInsideAGesture)
{
    // Beat mode hides the Size knob, so it has to be brought up before it can be dragged.
    click (millisecondPlate);
    ear.records.clear();

    press (sizeKnobCentre);
    // Thirty moves of 3 pixels take the pointer 90 pixels up. How many of them change the value is
    // left open; what is fixed is that they share one gesture and end above the starting 0.5.
    for (int dy = 1; dy <= 30; ++dy)
        mouse (sizeKnobCentre.translated (0, -dy * 3), juce::ModifierKeys::leftButtonModifier);
    release (sizeKnobCentre.translated (0, -90));

    EXPECT_GT (processor.sizeParam->get(), 0.5f);
    const auto& r = ear.records[sizeIndex];
    EXPECT_GT (r.changes, 0);
    EXPECT_EQ (r.gestureBegins, 1);
    EXPECT_EQ (r.gestureEnds, 1);
    EXPECT_TRUE (r.changedInsideGesture);
}
