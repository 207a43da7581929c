// The joins of the window's controls to their parameters, heard from the parameter's side: a knob's
// drag is one gesture of the host with every move inside it, a radio group maps its buttons to the
// choices both ways, a switch writes only what a click changes while a momentary button touches the
// host on every click, the tick moves each control to a host change without telling the host, and a
// screen reader hears the parameter's own text.

#include "editor/KnobBinding.h"
#include "editor/RadioGroupBinding.h"
#include "editor/ToggleBinding.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// What the host hears of one parameter, in order: "begin", "change" and "end".
class HostLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostLog (juce::AudioProcessorParameter& parameterToHear)
        : parameter (parameterToHear)
    {
        parameter.addListener (this);
    }

    ~HostLog() override { parameter.removeListener (this); }

    std::vector<std::string> heard;

private:
    void parameterValueChanged (int, float) override { heard.push_back ("change"); }
    void parameterGestureChanged (int, bool starting) override { heard.push_back (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
};

using Heard = std::vector<std::string>;

class ParameterBindings : public testing::Test
{
protected:
    UlvaneAudioProcessor processor;
};

//==============================================================================
struct KnobCase
{
    const ParameterRow& row;
    std::vector<double> moves; // where one drag takes the knob, in the parameter's units
    double hostValue; // then the host sets this, in the parameter's units
    double followed; // and the tick brings the knob here: the host's value held to the knob's step
};

const KnobCase knobCases[] {
    { parameterTable::size, { 0.25, 0.5 }, 0.33333, 0.333 },
    { parameterTable::sizeBeats, { 3.0, 10.0 }, 4.0, 4.0 },
    { parameterTable::triggerLevel, { -30.0, -12.5 }, -22.46, -22.5 },
    { parameterTable::mix, { 20.0, 42.5 }, 33.33, 33.3 },
};

TEST_F (ParameterBindings, AKnobDragIsOneGestureHoldingEveryMove)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.row.name);
        TextureSlider knob;
        KnobBinding binding (knob, processor, c.row, { 1.0, 2.0 });
        HostLog log (processor.parameterOf (c.row));

        {
            const juce::Slider::ScopedDragNotification drag (knob);
            EXPECT_TRUE (binding.isTurning());
            for (const auto move : c.moves)
                knob.setValue (move, juce::sendNotificationSync);
        }

        EXPECT_FALSE (binding.isTurning());
        EXPECT_EQ (log.heard, (Heard { "begin", "change", "change", "end" }));
        EXPECT_NEAR (binding.parameterValue(), c.moves.back(), 1.0e-5);
    }
}

TEST_F (ParameterBindings, TheTickMovesAKnobToTheHostsValueAndTellsNobody)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.row.name);
        TextureSlider knob;
        KnobBinding binding (knob, processor, c.row, { 1.0, 2.0 });
        auto& parameter = processor.parameterOf (c.row);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) c.hostValue));
        HostLog log (parameter);

        binding.follow();

        EXPECT_NEAR (knob.getValue(), c.followed, 1.0e-9);
        EXPECT_TRUE (log.heard.empty());
    }
}

TEST_F (ParameterBindings, AKnobReadsAsItsParameterAndTakesItsTextBack)
{
    for (const auto& c : knobCases)
    {
        SCOPED_TRACE (c.row.name);
        TextureSlider knob;
        KnobBinding binding (knob, processor, c.row, { 1.0, 2.0 });
        const auto& parameter = processor.parameterOf (c.row);
        knob.setValue (c.moves.back(), juce::sendNotificationSync);

        EXPECT_EQ (knob.getTitle(), parameter.getName (64));
        const auto text = knob.getTextFromValue (knob.getValue());
        EXPECT_EQ (text, parameter.getCurrentValueAsText());
        EXPECT_NEAR (knob.getValueFromText (text), knob.getValue(), 1.0e-2) << text;
    }
}

//==============================================================================
// Three plates side by side in one window, one radio group as the editor makes them.
struct Plates
{
    Plates()
    {
        for (auto& button : buttons)
        {
            button.setClickingTogglesState (true);
            button.setRadioGroupId (1);
            window.addAndMakeVisible (button);
        }
    }

    std::vector<ZorbImageButton*> inOrder() { return { &buttons[0], &buttons[1], &buttons[2] }; }

    // Which plates are on, e.g. "010".
    std::string lit() const
    {
        std::string on;
        for (const auto& button : buttons)
            on += button.getToggleState() ? '1' : '0';
        return on;
    }

    juce::Component window;
    ZorbImageButton buttons[3];
};

const ParameterRow* const radioRows[] { &parameterTable::triggerType, &parameterTable::mode, &parameterTable::maxSize };

// Presses in an order where every press moves the choice, then one that does not.
struct Press
{
    int button;
    Heard heard;
    const char* lit;
};

const Press presses[] {
    { 2, { "begin", "change", "end" }, "001" },
    { 0, { "begin", "change", "end" }, "100" },
    { 1, { "begin", "change", "end" }, "010" },
    { 1, {}, "010" }, // a plate already on changes nothing
};

TEST_F (ParameterBindings, APressedPlateWritesItsChoiceInOneGesture)
{
    for (const auto* row : radioRows)
    {
        SCOPED_TRACE (row->name);
        Plates plates;
        RadioGroupBinding binding (plates.inOrder(), processor, *row);
        binding.follow();
        int changes = 0;
        binding.onChange = [&changes] { ++changes; };
        HostLog log (processor.parameterOf (*row));

        for (const auto& p : presses)
        {
            log.heard.clear();
            plates.buttons[p.button].press();
            EXPECT_EQ (log.heard, p.heard) << "plate " << p.button;
            EXPECT_EQ (plates.lit(), p.lit) << "plate " << p.button;
            EXPECT_EQ (binding.chosenIndex(), p.button);
        }
        EXPECT_EQ (changes, 3);
    }
}

TEST_F (ParameterBindings, TheTickLightsThePlateOfTheHostsChoiceAndTellsNobody)
{
    for (const auto* row : radioRows)
    {
        SCOPED_TRACE (row->name);
        Plates plates;
        RadioGroupBinding binding (plates.inOrder(), processor, *row);
        auto& parameter = processor.parameterOf (*row);

        for (const int choice : { 2, 0, 1 })
        {
            parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) choice));
            HostLog log (parameter);

            EXPECT_TRUE (binding.follow()) << choice;
            EXPECT_EQ (plates.lit(), std::string ("000").replace ((size_t) choice, 1, "1"));
            EXPECT_FALSE (binding.follow()) << "the plate is on already";
            EXPECT_EQ (binding.chosenIndex(), choice);
            EXPECT_TRUE (log.heard.empty()) << choice;
        }
    }
}

TEST_F (ParameterBindings, APlateReadsAsItsChoiceWithTheParametersText)
{
    for (const auto* row : radioRows)
    {
        SCOPED_TRACE (row->name);
        Plates plates;
        RadioGroupBinding binding (plates.inOrder(), processor, *row);
        auto& parameter = static_cast<juce::AudioParameterChoice&> (processor.parameterOf (*row));
        plates.buttons[2].press();

        for (int choice = 0; choice < 3; ++choice)
        {
            const auto& button = plates.buttons[choice];
            EXPECT_EQ (button.getTitle(), choiceTextsOf (*row)[choice]);
            EXPECT_EQ (button.getDescription(), parameter.getName (64));
            EXPECT_EQ (button.getValueText(), parameter.getCurrentValueAsText());
            EXPECT_EQ (button.getValueText(), choiceTextsOf (*row)[2]);
        }
    }
}

//==============================================================================
// Time Align's switch and the momentary Stuck button, joined as the editor joins them.
struct Toggles
{
    explicit Toggles (UlvaneAudioProcessor& processor)
        : timeAlign (timeAlignSwitch, processor, parameterTable::timeAlign),
          stuck (stuckButton, processor, parameterTable::stuck)
    {
        timeAlignSwitch.setClickingTogglesState (true);
    }

    ZorbImageButton timeAlignSwitch;
    ZorbImageMomentaryButton stuckButton;
    ToggleBinding timeAlign, stuck;
};

struct ToggleCase
{
    const char* what;
    const ParameterRow& row; // the parameter heard
    std::function<void (Toggles&, juce::AudioProcessorParameter&)> act;
    Heard heard;
    bool on; // the parameter after
};

// The click the framework fires for a button, as it does on a mouse press after the press itself.
void fireClick (juce::Button& button)
{
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// A press of Stuck is a click with the button on, its release a click with it off, a Shift-release
// none.
const ToggleCase toggleCases[] {
    { "a click on the switch",
      parameterTable::timeAlign,
      [] (Toggles& t, auto&) { t.timeAlignSwitch.press(); },
      { "begin", "change", "end" },
      true },
    { "a click to where the host has just put it: the host's change alone",
      parameterTable::timeAlign,
      [] (Toggles& t, auto& parameter) {
          parameter.setValueNotifyingHost (1.0f);
          t.timeAlignSwitch.press();
      },
      { "change" },
      true },
    { "press and release of Stuck",
      parameterTable::stuck,
      [] (Toggles& t, auto&) { t.stuckButton.pressAndRelease (false); },
      { "begin", "change", "end", "begin", "change", "end" },
      false },
    { "press and Shift-release of Stuck",
      parameterTable::stuck,
      [] (Toggles& t, auto&) { t.stuckButton.pressAndRelease (true); },
      { "begin", "change", "end" },
      true },
    { "a click of latched Stuck: a touch that changes nothing",
      parameterTable::stuck,
      [] (Toggles& t, auto&) {
          t.stuckButton.pressAndRelease (true);
          fireClick (t.stuckButton);
      },
      { "begin", "change", "end", "begin", "end" },
      true },
};

TEST (ToggleBindings, AClickIsAGestureWhenItChangesTheValueOrTouchesAMomentaryButton)
{
    for (const auto& c : toggleCases)
    {
        UlvaneAudioProcessor processor;
        Toggles toggles (processor);
        auto& parameter = processor.parameterOf (c.row);
        HostLog log (parameter);

        c.act (toggles, parameter);

        EXPECT_EQ (log.heard, c.heard) << c.what;
        EXPECT_EQ (parameter.getValue() >= 0.5f, c.on) << c.what;
    }
}

TEST_F (ParameterBindings, TheTickSetsTheTogglesToTheHostsValuesAndTellsNobody)
{
    Toggles toggles (processor);
    struct Join
    {
        ToggleBinding& binding;
        juce::Button& button;
        const ParameterRow& row;
    };
    const Join joins[] { { toggles.timeAlign, toggles.timeAlignSwitch, parameterTable::timeAlign },
                         { toggles.stuck, toggles.stuckButton, parameterTable::stuck } };

    for (const bool on : { true, false })
        for (const auto& j : joins)
        {
            SCOPED_TRACE (j.row.name);
            auto& parameter = processor.parameterOf (j.row);
            parameter.setValueNotifyingHost (on ? 1.0f : 0.0f);
            HostLog log (parameter);

            EXPECT_TRUE (j.binding.follow());
            EXPECT_EQ (j.button.getToggleState(), on);
            EXPECT_EQ (j.binding.isOn(), on);
            EXPECT_FALSE (j.binding.follow()) << "in step already";
            EXPECT_TRUE (log.heard.empty());
        }
}

TEST_F (ParameterBindings, AToggleReadsAsItsParameterWithItsText)
{
    Toggles toggles (processor);
    auto& timeAlign = processor.parameterOf (parameterTable::timeAlign);
    auto& stuck = processor.parameterOf (parameterTable::stuck);
    timeAlign.setValueNotifyingHost (1.0f);

    EXPECT_EQ (toggles.timeAlignSwitch.getTitle(), timeAlign.getName (64));
    EXPECT_EQ (toggles.stuckButton.getTitle(), stuck.getName (64));
    EXPECT_EQ (toggles.timeAlignSwitch.getValueText(), timeAlign.getCurrentValueAsText());
    EXPECT_EQ (toggles.stuckButton.getValueText(), stuck.getCurrentValueAsText());
    EXPECT_NE (toggles.timeAlignSwitch.getValueText(), toggles.stuckButton.getValueText())
        << "one is on, the other off";
}
} // namespace
