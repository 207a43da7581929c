// The window as a screen reader and a keyboard user meet it, through JUCE's accessibility
// handlers and the window's own key handling: names, roles and value texts, the actions a
// screen reader performs, the Tab order, the keys on knobs and buttons, the screen kept out
// of the way, the help text, and the focus ring that only the keyboard brings up.

#include "ComponentSnapshot.h"
#include "WindowFixture.h"
#include "screen/LayoutRectangle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
using Role = juce::AccessibilityRole;
using juce::KeyPress;

// The same pixels all round the screen, which moves on every tick of the window.
bool samePixelsAroundTheScreen (const juce::Image& a, const juce::Image& b)
{
    // Cutting the screen out of the picture leaves a handful of plain rectangles, each compared at
    // its own position in both images. The bounds come from a alone, so b has to be a picture of
    // the same size.
    juce::RectangleList<int> around (a.getBounds());
    around.subtract (toRectangle (windowLayout::screen));
    return std::all_of (around.begin(), around.end(),
                        [&] (const auto& area) { return samePixels (a, area, b, area.getPosition()); });
}

// Acts on the fixture's window in two ways: as a screen reader, through a control's accessibility
// handler, and as a keyboard, through key presses handed to the window's peer.
class Accessibility : public EditorOnDesktop
{
protected:
    // The three modes lie evenly over the normalised range, so Millisecond (0) sends 0.0, Beat (1)
    // sends 0.5 and Level (2) sends 1.0. The tick lets the window follow before a test looks at
    // its controls.
    void setMode (int index)
    {
        processor.modeParam->setValueNotifyingHost ((float) index / 2.0f);
        tick();
    }

    // Meant for controls that must have a handler. The pictures kept from screen readers have none
    // and are asked directly instead.
    static juce::AccessibilityHandler& handlerOf (juce::Component& c)
    {
        auto* handler = c.getAccessibilityHandler();
        EXPECT_NE (handler, nullptr) << c.getTitle();
        return *handler;
    }

    // A control without a value interface gives a marker text, so it cannot be mistaken for one
    // whose value is empty, as the hidden help sheet's is.
    static juce::String valueOf (juce::Component& c)
    {
        auto* value = handlerOf (c).getValueInterface();
        return value != nullptr ? value->getCurrentValueAsString() : "<no value>";
    }

    // invoke() returns false for an action the handler does not offer, so a control lacking the
    // action fails here by its title.
    static void perform (juce::Component& c, juce::AccessibilityActionType action)
    {
        EXPECT_TRUE (handlerOf (c).getActions().invoke (action)) << c.getTitle();
    }

    // Enters at the peer, so the press goes to whichever component has the focus, and Tab moves
    // the focus on. The result tells whether anything took the key.
    bool key (int keyCode, juce::ModifierKeys modifiers = {})
    {
        return editor->getPeer()->handleKeyPress (KeyPress (keyCode, modifiers, 0));
    }

    // Gives the control keyboard focus as the Tab key would: from its neighbour in the order.
    void tabTo (juce::Component& control)
    {
        // The direct grab only sets the starting place. Shift+Tab then leaves for the neighbour
        // and Tab comes back, so the last move of the focus was made by a key, which is what the
        // ring and the help text respond to.
        control.grabKeyboardFocus();
        ASSERT_TRUE (control.hasKeyboardFocus (false)) << control.getTitle();
        key (KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
        key (KeyPress::tabKey);
        ASSERT_TRUE (control.hasKeyboardFocus (false)) << control.getTitle();
    }

    // The titles Tab visits from the first reachable control until it comes round again.
    std::vector<juce::String> tabWalk (bool backwards = false)
    {
        // Asked through the base class, where the function is public; it is virtual, so an
        // override in the editor still answers.
        auto traverser = static_cast<juce::Component&> (*editor).createKeyboardFocusTraverser();
        auto* first = traverser->getDefaultComponent (editor.get());
        first->grabKeyboardFocus();

        std::vector<juce::String> titles;
        // Each title is noted before the key moves on, so the first control is listed once, at the
        // start. The limit of 40 ends a walk that never returns to it; the longest order expected
        // here has 15 stops.
        do
        {
            titles.push_back (juce::Component::getCurrentlyFocusedComponent()->getTitle());
            key (KeyPress::tabKey, backwards ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys());
        } while (juce::Component::getCurrentlyFocusedComponent() != first && titles.size() < 40);
        return titles;
    }
};

// Where the control takes clicks, in window coordinates.
juce::Rectangle<int> hitArea (const juce::Component& c)
{
    // The picture buttons have a clickable area of their own, cut here to the component's bounds;
    // anything else, such as a knob, counts with its whole bounds. Bounds are relative to the
    // parent, so the result is in window coordinates only for the window's direct children.
    if (auto* button = dynamic_cast<const ZorbImageButton*> (&c))
        return button->getClickableArea().getIntersection (c.getBounds());
    if (auto* momentary = dynamic_cast<const ZorbImageMomentaryButton*> (&c))
        return momentary->getClickableArea().getIntersection (c.getBounds());
    return c.getBounds();
}

// A backward walk starts at the same control as a forward one, so the first title stays put and
// only the rest turns round: A B C D becomes A D C B. The list must not be empty.
std::vector<juce::String> reversed (std::vector<juce::String> titles)
{
    std::reverse (titles.begin() + 1, titles.end());
    return titles;
}

// Each row starts from the defaults, makes one change behind the control's back and reads the
// control again through its handler, so it shows that the handler follows the parameter and not
// just the user's own actions.
TEST_F (Accessibility, EveryControlHasTitleRoleAndTheHostsValueText)
{
    auto& e = *editor;
    auto& p = processor;
    struct Row
    {
        juce::Component& control;
        const char* title;
        Role role;
        // The text of the parameter behind the control, not of the button itself: all three
        // buttons of a group give the same text, and only the checked state tells which of them is
        // on.
        const char* valueAtDefaults;
        bool checkedAtDefaults;
        std::function<void()> change;
        const char* valueAfter;
        bool checkedAfter;
    };
    // The returned function runs long after this call has ended, so it holds copies of the pointer
    // and the value rather than references to the arguments.
    const auto set = [] (juce::AudioProcessorParameter* parameter, float normalised) {
        return [parameter, normalised] { parameter->setValueNotifyingHost (normalised); };
    };
    // Knobs report no checked state; their column says false throughout.
    const Row rows[] {
        { e.sizeBeatsKnob, "Size Beats", Role::slider, "1/4", false, set (p.sizeBeatsParam, 3.0f / 12.0f), "1/8 trip",
          false },
        { e.triggerLevelKnob, "Trigger Level", Role::slider, "-10.0000000", false, set (p.triggerLevelParam, 0.0f),
          "-45.0000000", false },
        { e.mixKnob, "Mix", Role::slider, "100.0000000", false, set (p.mixParam, 0.5f), "50.0000000", false },
        { e.triggerAllButton, "Trigger All", Role::radioButton, "Trigger All", true, set (p.triggerTypeParam, 0.5f),
          "Trigger Alternating", false },
        { e.triggerAlternatingButton, "Trigger Alternating", Role::radioButton, "Trigger All", false,
          set (p.triggerTypeParam, 0.5f), "Trigger Alternating", true },
        { e.triggerRandomButton, "Trigger Random", Role::radioButton, "Trigger All", false,
          set (p.triggerTypeParam, 1.0f), "Trigger Random", true },
        { e.millisecondModeButton, "Millisecond", Role::radioButton, "Beat", false, set (p.modeParam, 0.0f),
          "Millisecond", true },
        { e.beatModeButton, "Beat", Role::radioButton, "Beat", true, set (p.modeParam, 1.0f), "Level", false },
        { e.levelModeButton, "Level", Role::radioButton, "Beat", false, set (p.modeParam, 1.0f), "Level", true },
        { e.smallSizeButton, "Small", Role::radioButton, "Medium", false, set (p.maxSizeParam, 0.0f), "Small", true },
        { e.mediumSizeButton, "Medium", Role::radioButton, "Medium", true, set (p.maxSizeParam, 1.0f), "Large", false },
        { e.largeSizeButton, "Large", Role::radioButton, "Medium", false, set (p.maxSizeParam, 1.0f), "Large", true },
        { e.timeAlignSwitch, "Time Align", Role::toggleButton, "Off", false, set (p.timeAlignParam, 1.0f), "On", true },
        { e.stuckButton, "Stuck", Role::button, "Off", false, set (p.stuckParam, 1.0f), "On", true },
        { e.helpButton, "Help", Role::toggleButton, "Off", false,
          [&e] { e.helpButton.setToggleState (true, juce::sendNotification); }, "On", true },
        // Last: the mode change shows the Size knob.
        { e.sizeKnob, "Size", Role::slider, "0.51", false,
          [&p] {
              p.modeParam->setValueNotifyingHost (0.0f);
              // Fully up reads 1.00 because the row began with Max Size at its default, Medium;
              // the top of the knob's range depends on that parameter.
              p.sizeParam->setValueNotifyingHost (1.0f);
          },
          "1.00", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.title);
        // Without this reset a row would meet what earlier rows changed, and its values at the
        // defaults would not hold. The help button is put back separately, as its row switches the
        // button itself and not a parameter.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
        editor->helpButton.setToggleState (false, juce::sendNotification);
        tick();

        // The same handler is read before and after the change, so it has to survive the change
        // and report the new state rather than a stored one.
        auto& handler = handlerOf (row.control);
        EXPECT_EQ (handler.getTitle(), row.title);
        EXPECT_EQ (handler.getRole(), row.role);
        EXPECT_EQ (valueOf (row.control), row.valueAtDefaults);
        EXPECT_EQ (handler.getCurrentState().isChecked(), row.checkedAtDefaults);

        row.change();
        tick();
        EXPECT_EQ (valueOf (row.control), row.valueAfter);
        EXPECT_EQ (handler.getCurrentState().isChecked(), row.checkedAfter);
    }

    // The value texts are the host's own words, whatever the parameter's state.
    EXPECT_EQ (valueOf (editor->sizeKnob), processor.sizeParam->getCurrentValueAsText());
    // The last row left the mode at Millisecond, so the button titled Level has to answer with
    // that word here.
    EXPECT_EQ (valueOf (editor->levelModeButton), processor.modeParam->getCurrentValueAsText());
    // The title says only "Small"; the description adds what it is the size of.
    EXPECT_EQ (handlerOf (editor->smallSizeButton).getDescription(), "Max Size");
}

TEST_F (Accessibility, ActionsChangeTheParameterInsideAGesture)
{
    // The cases run in order on one window that is not reset between them. The three for Stuck
    // rely on this: the last can only let go because the one before it latched the button.
    struct Case
    {
        const char* name;
        std::function<void()> act;
        // An index into the processor's parameter list and into the ear's records alike.
        int parameter;
        float expected;
        // How many value changes the action may cause. A press of Stuck makes two, on and off,
        // although the value ends where it began.
        int changes;
    };
    auto& e = *editor;
    const auto valueInterface = [] (juce::Component& c) { return c.getAccessibilityHandler()->getValueInterface(); };
    // Actions speak in the control's own units, while the expected values are normalised: Mix is
    // set to 30.0 percent and ends at 0.3, and the text "1/2" picks step 10 of 12.
    const Case cases[] {
        { "press Level", [&] { perform (e.levelModeButton, juce::AccessibilityActionType::press); }, modeIndex, 1.0f,
          1 },
        { "press Random", [&] { perform (e.triggerRandomButton, juce::AccessibilityActionType::press); },
          triggerTypeIndex, 1.0f, 1 },
        { "toggle Small", [&] { perform (e.smallSizeButton, juce::AccessibilityActionType::toggle); }, maxSizeIndex,
          0.0f, 1 },
        { "toggle Time Align", [&] { perform (e.timeAlignSwitch, juce::AccessibilityActionType::toggle); },
          timeAlignIndex, 1.0f, 1 },
        { "set Mix", [&] { valueInterface (e.mixKnob)->setValue (30.0); }, mixIndex, 0.3f, 1 },
        { "set Size Beats by text", [&] { valueInterface (e.sizeBeatsKnob)->setValueAsString ("1/2"); }, sizeBeatsIndex,
          10.0f / 12.0f, 1 },
        { "press Stuck: on, then off again", [&] { perform (e.stuckButton, juce::AccessibilityActionType::press); },
          stuckIndex, 0.0f, 2 },
        { "toggle Stuck latches it", [&] { perform (e.stuckButton, juce::AccessibilityActionType::toggle); },
          stuckIndex, 1.0f, 1 },
        { "toggle latched Stuck lets go", [&] { perform (e.stuckButton, juce::AccessibilityActionType::toggle); },
          stuckIndex, 0.0f, 1 },
    };

    for (const auto& c : cases)
    {
        // Cleared before each action, so the counts below belong to this case alone.
        ear.records.clear();
        c.act();
        tick();
        const auto& r = ear.records[c.parameter];
        EXPECT_NEAR (processor.getParameters()[c.parameter]->getValue(), c.expected, 1.0e-4f) << c.name;
        EXPECT_EQ (r.changes, c.changes) << c.name;
        // Equal counts would also hold if no gesture had been made, hence the demand for at least
        // one as well.
        EXPECT_EQ (r.gestureBegins, r.gestureEnds) << c.name;
        EXPECT_GE (r.gestureBegins, 1) << c.name;
        EXPECT_TRUE (r.changedInsideGesture) << c.name;
    }

    // Kept out of the table because its effect is read from a flag of the processor and not from a
    // parameter.
    perform (editor->helpButton, juce::AccessibilityActionType::press);
    EXPECT_TRUE (processor.showHelp);
}

TEST_F (Accessibility, TabFollowsTheReadingOrderOverWhatAClickCouldReach)
{
    // Beat mode (the default): the trigger knob is off and the Max Size keys are covered.
    const std::vector<juce::String> beatOrder { "Millisecond", "Trigger All",    "Beat",       "Trigger Alternating",
                                                "Level",       "Trigger Random", "Time Align", "Mix",
                                                "Size Beats",  "Stuck",          "Help" };
    EXPECT_EQ (tabWalk(), beatOrder);
    EXPECT_EQ (tabWalk (true), reversed (beatOrder));

    // Level mode switches the trigger knob on and puts Size with its three Max Size keys in the
    // place of Size Beats, so the 11 stops become 15.
    setMode (2);
    const std::vector<juce::String> levelOrder {
        "Millisecond", "Trigger All",    "Beat",          "Trigger Alternating",
        "Level",       "Trigger Random", "Trigger Level", "Time Align",
        "Mix",         "Size",           "Small",         "Medium",
        "Large",       "Stuck",          "Help"
    };
    EXPECT_EQ (tabWalk(), levelOrder);

    // Row by row down the window, left to right along a row.
    auto traverser = static_cast<juce::Component&> (*editor).createKeyboardFocusTraverser();
    const auto controls = traverser->getAllComponents (editor.get());
    for (size_t i = 1; i < controls.size(); ++i)
    {
        // Two controls share a row when their heights overlap: one from 80 to 100 and one from 95
        // to 120 do, and the second must then lie further right. If they only touch or are apart,
        // the second must not start higher. Clickable areas are used because a button's bounds
        // also take in its glow.
        const auto previous = hitArea (*controls[i - 1]), next = hitArea (*controls[i]);
        const bool sameRow = next.getY() < previous.getBottom() && previous.getY() < next.getBottom();
        EXPECT_TRUE (sameRow ? next.getX() > previous.getX() : next.getY() >= previous.getY())
            << controls[i - 1]->getTitle() << " -> " << controls[i]->getTitle();
    }

    // A screen reader walks the same order, and finds the help text after the controls.
    const auto readerOrder = [this] {
        std::vector<juce::String> titles;
        for (auto* child : handlerOf (*editor).getChildren())
            titles.push_back (child->getTitle());
        return titles;
    };
    EXPECT_EQ (readerOrder(), levelOrder);
    // Back to Beat mode before the sheet opens, so that the only difference from the first order
    // is the help text at the end.
    setMode (1);
    perform (editor->helpButton, juce::AccessibilityActionType::press);
    tick();
    auto withHelpText = beatOrder;
    withHelpText.push_back ("Help text");
    EXPECT_EQ (readerOrder(), withHelpText);
}

TEST_F (Accessibility, TheScreenAndThePicturesAreHiddenFromScreenReaders)
{
    for (auto* picture :
         std::initializer_list<juce::Component*> { &editor->videoScreen, &editor->background, &editor->timeReadout,
                                                   &editor->lightInactiveImage, &editor->maxSizeCover })
    {
        EXPECT_EQ (picture->getAccessibilityHandler(), nullptr);
        // Compared by component, not by title, so a picture without a title would be found too.
        for (auto* child : handlerOf (*editor).getChildren())
            EXPECT_NE (&child->getComponent(), picture);
    }
}

TEST_F (Accessibility, HelpTextIsReadableWhileTheSheetShows)
{
    auto& sheet = editor->helpOverlay;
    // Fetches the children anew at every call, since the list changes as the sheet shows and
    // hides.
    const auto sheetIsListed = [this, &sheet] {
        const auto children = handlerOf (*editor).getChildren();
        return std::any_of (children.begin(), children.end(),
                            [&sheet] (auto* child) { return &child->getComponent() == &sheet; });
    };
    EXPECT_FALSE (sheetIsListed());
    EXPECT_EQ (valueOf (sheet), "");

    perform (editor->helpButton, juce::AccessibilityActionType::press);
    tick();
    // Stops the test here if the sheet stayed shut, as all that follows reads its text.
    ASSERT_TRUE (sheet.isVisible());
    EXPECT_TRUE (sheetIsListed());
    EXPECT_FALSE (handlerOf (sheet).isIgnored());
    EXPECT_EQ (handlerOf (sheet).getTitle(), "Help text");

    // The column explains the control the Tab key reached, and the reader hears the same text.
    tabTo (editor->mixKnob);
    EXPECT_TRUE (valueOf (sheet).startsWith ("MIX KNOB")) << valueOf (sheet);
    tabTo (editor->stuckButton);
    EXPECT_TRUE (valueOf (sheet).startsWith ("STUCK MODE")) << valueOf (sheet);
    // The headings above pin the right entry; this compares the whole text with what the sheet
    // itself says it explains.
    EXPECT_EQ (valueOf (sheet), sheet.explainedText());

    perform (editor->helpButton, juce::AccessibilityActionType::press);
    tick();
    EXPECT_FALSE (sheetIsListed());
    // The sheet still has a handler once it is closed, but that is ignored and its value is empty,
    // not the text on Stuck it last gave.
    EXPECT_TRUE (handlerOf (sheet).isIgnored());
    EXPECT_EQ (valueOf (sheet), "");
}

TEST_F (Accessibility, ArrowAndPageKeysStepAKnobInsideOneGestureEach)
{
    setMode (2);
    struct Step
    {
        int keyCode;
        float mix; // percent after the key
    };
    processor.mixParam->setValueNotifyingHost (0.5f);
    tick();
    tabTo (editor->mixKnob);
    // Cleared after the start value is set and the focus has arrived, so only the gestures of the
    // keys below are counted.
    ear.records.clear();

    // Each value builds on the one before, starting from 50: an arrow moves by 1, a page by 10,
    // End and Home go to the limits, and Up at 100 is taken but stays at 100.
    const Step steps[] { { KeyPress::upKey, 51.0f },     { KeyPress::rightKey, 52.0f },    { KeyPress::downKey, 51.0f },
                         { KeyPress::pageUpKey, 61.0f }, { KeyPress::pageDownKey, 51.0f }, { KeyPress::endKey, 100.0f },
                         { KeyPress::upKey, 100.0f },    { KeyPress::homeKey, 0.0f } };
    for (const auto& s : steps)
    {
        EXPECT_TRUE (key (s.keyCode));
        EXPECT_NEAR (processor.mixParam->get(), s.mix, 1.0e-3f) << s.keyCode;
    }
    const auto& r = ear.records[mixIndex];
    // Eight keys, eight gestures: the Up at the top opens and closes one too, though it changes
    // nothing.
    EXPECT_EQ (r.gestureBegins, (int) std::size (steps));
    EXPECT_EQ (r.gestureEnds, (int) std::size (steps));
    EXPECT_TRUE (r.changedInsideGesture);

    // A choice-like knob steps by one choice, a page by three (the same kind of note, twice as long).
    setMode (1);
    tabTo (editor->sizeBeatsKnob);
    // From the default 1/4, one choice up is 1/4 dot, and the page of three after it lands on 1/2
    // dot.
    key (KeyPress::upKey);
    EXPECT_EQ (processor.sizeBeatsParam->getCurrentValueAsText(), "1/4 dot");
    key (KeyPress::pageUpKey);
    EXPECT_EQ (processor.sizeBeatsParam->getCurrentValueAsText(), "1/2 dot");

    // Outside Level mode the trigger knob refuses keys as it refuses the mouse.
    const auto before = processor.triggerLevelParam->get();
    // Called on the knob directly, because in Beat mode it is not among the Tab stops. False means
    // the key was not taken.
    EXPECT_FALSE (editor->triggerLevelKnob.keyPressed (KeyPress (KeyPress::upKey)));
    EXPECT_EQ (processor.triggerLevelParam->get(), before);
}

TEST_F (Accessibility, SpaceAndReturnPressButtonsAndShiftSpaceLatchesStuck)
{
    tabTo (editor->timeAlignSwitch);
    // The parameter is read with no tick in between, so the press itself must have changed it.
    // Space switches on and Return off again, which shows that both keys press the button.
    key (KeyPress::spaceKey);
    EXPECT_TRUE (processor.timeAlignParam->get());
    key (KeyPress::returnKey);
    EXPECT_FALSE (processor.timeAlignParam->get());

    tabTo (editor->triggerRandomButton);
    key (KeyPress::spaceKey);
    EXPECT_EQ (processor.triggerTypeParam->getIndex(), 2);
    key (KeyPress::spaceKey);
    EXPECT_EQ (processor.triggerTypeParam->getIndex(), 2) << "a radio button stays on";

    tabTo (editor->stuckButton);
    ear.records.clear();
    key (KeyPress::spaceKey);
    tick();
    EXPECT_FALSE (processor.stuckParam->get()) << "a plain press lets go at once, as a click does";
    // The value alone would look the same had the key done nothing; two changes prove that it went
    // on and came off.
    EXPECT_EQ (ear.records[stuckIndex].changes, 2);

    key (KeyPress::spaceKey, juce::ModifierKeys::shiftModifier);
    tick();
    EXPECT_TRUE (processor.stuckParam->get()) << "Shift+Space keeps it on, as a Shift-click does";
    EXPECT_TRUE (editor->stuckButton.getToggleState());

    key (KeyPress::spaceKey);
    tick();
    EXPECT_FALSE (processor.stuckParam->get()) << "the next plain press lets go";
    // The records were last cleared before the first Space, so this covers all three presses.
    EXPECT_TRUE (ear.records[stuckIndex].changedInsideGesture);
}

TEST_F (Accessibility, OnlyTheKeyboardBringsUpTheFocusRing)
{
    // Taken before any control is given the focus. No tick runs until the click near the end, so
    // up to then even the moving screen can be compared pixel by pixel.
    const auto untouched = snapshotOf (*editor);

    // Focus handed over directly (a window opening) or by a click leaves every pixel alone.
    editor->timeAlignSwitch.grabKeyboardFocus();
    EXPECT_TRUE (samePixels (snapshotOf (*editor), editor->getLocalBounds(), untouched, {}));
    EXPECT_FALSE (editor->focusMark.isVisible());

    // Mix follows Time Align in the Tab order, so a single press should bring the ring up there.
    key (KeyPress::tabKey);
    ASSERT_TRUE (editor->mixKnob.hasKeyboardFocus (false));
    ASSERT_TRUE (editor->focusMark.isVisible());
    EXPECT_EQ (editor->focusMark.getBounds(), editor->mixKnob.getBounds().expanded (KeyboardFocusMark::margin));
    EXPECT_EQ (editor->focusMark.getShape(), KeyboardFocusMark::Shape::knob);

    const auto ringed = snapshotOf (*editor);
    // Being visible is not enough: the mark must also have painted something.
    EXPECT_FALSE (samePixels (ringed, editor->getLocalBounds(), untouched, {}));
    // Outside the ring nothing moved: the rows above and below it are today's pixels.
    const auto ring = editor->focusMark.getBounds();
    // Compares the full-width bands above and below the ring; what lies to its left and right is
    // not looked at.
    EXPECT_TRUE (samePixels (ringed, editor->getLocalBounds().withBottom (ring.getY()), untouched, {}));
    EXPECT_TRUE (
        samePixels (ringed, editor->getLocalBounds().withTop (ring.getBottom()), untouched, { 0, ring.getBottom() }));

    // A button is ringed around where it takes clicks, not around its glow.
    key (KeyPress::tabKey);
    // Back to Mix and on to Time Align, the switch that showed no ring when the focus was handed
    // to it directly. This time it is reached by a key.
    key (KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    key (KeyPress::tabKey, juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE (editor->timeAlignSwitch.hasKeyboardFocus (false));
    EXPECT_EQ (editor->focusMark.getBounds(), editor->timeAlignSwitch.getClickableArea()
                                                  .getIntersection (editor->timeAlignSwitch.getBounds())
                                                  .expanded (KeyboardFocusMark::margin));
    EXPECT_EQ (editor->focusMark.getShape(), KeyboardFocusMark::Shape::plate);

    // A click elsewhere takes the ring away: at once from the pixels, and from the window as
    // soon as the focus news is delivered. (The click's tick moves the screen on.)
    click ({ 480, 90 }); // Trigger All, which is on already: focus moves, nothing else does
    ASSERT_TRUE (editor->triggerAllButton.hasKeyboardFocus (false));
    EXPECT_TRUE (samePixelsAroundTheScreen (snapshotOf (*editor), untouched));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (editor->focusMark.isVisible());
    // The help sheet must forget the place the keyboard had reached, too.
    EXPECT_EQ (editor->helpOverlay.keyboardFocusPoint, std::nullopt);
}
} // namespace
