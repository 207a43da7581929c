// What the editor hands the screen and the help sheet: one panel state read at the tick, in the
// choices' own terms and the same for both; a click on a plate shows its clip before the next tick,
// and a turning Size knob makes the screen glitch faster.

#include "editor/UlvaneAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// Checks what the editor passes to its screen and help sheet, with no window and no running timer:
// a tick is a direct call of timerCallback. Host values go in through setFromHost, a tick gathers
// them into a panel state, and the tests compare the copies held by the two receivers with the
// expected one. Pressed plates are checked without a tick in between, and drags tick by tick. The
// fixture ticks once during setup, so the case of a window before its first tick builds its own
// processor and editor.
class PanelStateOfTheEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        editor.reset (static_cast<UlvaneAudioProcessorEditor*> (processor.createEditor()));
        editor->timerCallback();
    }

    // Takes a value in the parameter's own units, or the index of a choice, and normalises it
    // because the host speaks in 0..1.
    void setFromHost (const ParameterRow& row, float value)
    {
        auto& parameter = processor.parameterOf (row);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    UlvaneAudioProcessor processor;
    // Declared after the processor so that it is destroyed before it.
    std::unique_ptr<UlvaneAudioProcessorEditor> editor;
};

void expectShows (const PanelState& shown, const PanelState& expected, const char* who)
{
    SCOPED_TRACE (who);
    EXPECT_EQ (shown.mode, expected.mode);
    EXPECT_EQ (shown.triggerType, expected.triggerType);
    EXPECT_EQ (shown.maxSize, expected.maxSize);
    EXPECT_EQ (shown.timeAlignOn, expected.timeAlignOn);
    EXPECT_NEAR (shown.triggerLevelValue, expected.triggerLevelValue, 1.0e-4);
    EXPECT_NEAR (shown.mixValue, expected.mixValue, 1.0e-4);
    // Size is held to a much tighter tolerance because it is the knob's value, already rounded to
    // its step; the two above are float values that have been normalised and converted back.
    EXPECT_NEAR (shown.sizeValue, expected.sizeValue, 1.0e-9);
    EXPECT_EQ (shown.sizeBeatsValue, expected.sizeBeatsValue);
    EXPECT_EQ (shown.sizeBeatsMaximum, expected.sizeBeatsMaximum);
    EXPECT_EQ (shown.fastGlitch, expected.fastGlitch);
}

struct PanelCase
{
    const char* what;
    std::vector<std::pair<const ParameterRow*, float>> fromHost; // in the parameters' own units
    PanelState expected;
};

// In the last case a Size of 0.33333 reads 0.333, while a trigger level of -22.46 stays as it is.
// The beats value is not set there, so it shows its default, 7 of 12. The second case moves Size
// from 0.5 to 0.25 and still expects no fast glitch: a host change is not a turning knob.
const PanelCase panelCases[] {
    { "a fresh instance",
      {},
      { TimeMode::beat, TriggerType::all, MaxSize::medium, false, -10.0f, 100.0f, 0.5, 7.0, 12.0, false } },
    { "every parameter moved by the host",
      { { &parameterTable::mode, 2.0f },
        { &parameterTable::triggerType, 1.0f },
        { &parameterTable::maxSize, 0.0f },
        { &parameterTable::timeAlign, 1.0f },
        { &parameterTable::triggerLevel, -25.0f },
        { &parameterTable::mix, 30.0f },
        { &parameterTable::size, 0.25f },
        { &parameterTable::sizeBeats, 3.0f } },
      { TimeMode::level, TriggerType::alternating, MaxSize::small, true, -25.0f, 30.0f, 0.25, 3.0, 12.0, false } },
    { "values between the knobs' steps: the Size knob's own, the parameters' for the rest",
      { { &parameterTable::mode, 0.0f },
        { &parameterTable::triggerType, 2.0f },
        { &parameterTable::maxSize, 2.0f },
        { &parameterTable::triggerLevel, -22.46f },
        { &parameterTable::mix, 33.33f },
        { &parameterTable::size, 0.33333f } },
      { TimeMode::millisecond, TriggerType::random, MaxSize::large, false, -22.46f, 33.33f, 0.333, 7.0, 12.0, false } },
};

TEST_F (PanelStateOfTheEditor, TheScreenAndTheHelpSheetGetTheSameStateAtTheTick)
{
    for (const auto& c : panelCases)
    {
        SCOPED_TRACE (c.what);
        // The cases share one processor, so each starts from the defaults; without this the third
        // would still have Time Align on from the second.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        for (const auto& [row, value] : c.fromHost)
            setFromHost (*row, value);

        editor->timerCallback();

        expectShows (editor->videoScreen.panel, c.expected, "screen");
        expectShows (editor->helpOverlay.panel, c.expected, "help sheet");
    }
}

TEST_F (PanelStateOfTheEditor, APressedPlateShowsItsClipBeforeTheTick)
{
    // Compares addresses, not pixels, and so relies on shared giving the same strip object for the
    // same clip data.
    const auto clipShown = [this] (TimeMode mode, TriggerType triggerType) {
        const auto clip = VideoScreen::clipPicture (mode, triggerType);
        return editor->videoScreen.getClipStrip()
               == PaletteStrip::shared (clip.data, clip.size, VideoScreen::framesPerStrip).get();
    };

    // No tick follows either press in this test, so the press itself has to update both panels and
    // change the clip.
    editor->levelModeButton.press();
    EXPECT_EQ (editor->videoScreen.panel.mode, TimeMode::level);
    EXPECT_EQ (editor->helpOverlay.panel.mode, TimeMode::level);
    EXPECT_TRUE (clipShown (TimeMode::level, TriggerType::all));

    editor->triggerRandomButton.press();
    EXPECT_EQ (editor->videoScreen.panel.triggerType, TriggerType::random);
    EXPECT_TRUE (clipShown (TimeMode::level, TriggerType::random));
}

// One tick of a Size knob's drag: where the knob is moved before it (nothing: held still), and
// whether the screen then glitches fast.
struct DragTick
{
    std::optional<double> moveTo;
    bool fastGlitch;
};

struct DragCase
{
    const char* what;
    float mode;
    TextureSlider UlvaneAudioProcessorEditor::*knob;
    std::vector<DragTick> ticks;
};

const DragCase dragCases[] {
    { "Millisecond: while the value moves",
      0.0f,
      &UlvaneAudioProcessorEditor::sizeKnob,
      { { 0.6, true }, { std::nullopt, false }, { 0.7, true }, { 0.7, false } } },
    { "Beat: while the knob is held",
      1.0f,
      &UlvaneAudioProcessorEditor::sizeBeatsKnob,
      { { std::nullopt, true }, { 9.0, true }, { std::nullopt, true } } },
};

TEST_F (PanelStateOfTheEditor, ATurningSizeKnobMakesTheScreenGlitchFast)
{
    for (const auto& c : dragCases)
    {
        SCOPED_TRACE (c.what);
        setFromHost (parameterTable::mode, c.mode);
        // The mode has to be taken up before the drag begins, as it decides which of the two rules
        // applies.
        editor->timerCallback();
        auto& knob = (*editor).*c.knob;

        {
            // Starts the drag here and ends it when the scope closes, so the tick after the block
            // sees a knob that has been let go.
            const juce::Slider::ScopedDragNotification drag (knob);
            for (const auto& tick : c.ticks)
            {
                if (tick.moveTo)
                    knob.setValue (*tick.moveTo, juce::sendNotificationSync);
                editor->timerCallback();
                EXPECT_EQ (editor->videoScreen.panel.fastGlitch, tick.fastGlitch) << knob.getValue();
            }
        }

        editor->timerCallback();
        EXPECT_FALSE (editor->videoScreen.panel.fastGlitch) << "let go";
    }
}
} // namespace

// Before its first tick the window already shows what its mode asks for: a first paint that came
// before it drew (and decoded, and kept) the size knob the mode hides, 22 MB at 200 %.
TEST (PanelStateBeforeTheFirstTick, ShowsOnlyTheKnobsAndFaceOfTheMode)
{
    for (const auto mode : { TimeMode::millisecond, TimeMode::beat, TimeMode::level })
    {
        SCOPED_TRACE ((int) mode);
        // A new processor for each mode, because the mode must be set before the editor is built:
        // the constructor alone has to get the visibility right, with no tick to correct it.
        UlvaneAudioProcessor processor;
        auto& parameter = processor.parameterOf (parameterTable::mode);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) mode));
        std::unique_ptr<UlvaneAudioProcessorEditor> editor (
            static_cast<UlvaneAudioProcessorEditor*> (processor.createEditor()));

        EXPECT_EQ (editor->sizeKnob.isVisible(), mode != TimeMode::beat);
        EXPECT_EQ (editor->sizeBeatsKnob.isVisible(), mode == TimeMode::beat);
        // Millisecond and Level show the same knob, so its film strip is what tells the two modes
        // apart.
        const auto& shownKnob = mode == TimeMode::beat ? editor->sizeBeatsKnob : editor->sizeKnob;
        EXPECT_EQ (shownKnob.getFilmStrip(), editor->modeKnobStrips[(size_t) indexOf (mode)]);
        EXPECT_EQ (editor->maxSizeCover.isVisible(), mode == TimeMode::beat);
        EXPECT_EQ (editor->lightInactiveImage.isVisible(), mode != TimeMode::level);
    }
}
