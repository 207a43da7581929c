// The image buttons: hit only inside their clickable rectangle, which lives in the parent's
// coordinates and ignores the picture's transparency; and the momentary button's press,
// release and Shift-release latch as its listeners see them.

#include "editor/ZorbImageButton.h"
#include "editor/ZorbImageMomentaryButton.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
// Checks two kinds of image button without opening a window. A table of points is put to hitTest
// on each kind, with button, picture and bounds made anew for each case. Then a fixed sequence of
// hand-made mouse events drives the momentary button while a recorder notes its state at each
// click callback. The order of that sequence matters, since each step starts from the state the
// one before it left.
const juce::Rectangle<int> plateBounds { 370, 37, 223, 110 };
// The right and bottom edges are exclusive: 429 + 113 = 542 and 53 + 88 = 141, so the last pixel
// that hits is (541, 140).
const juce::Rectangle<int> plateArea { 429, 53, 113, 88 };

// Left half opaque, right half transparent, and an alpha threshold that the base class would
// use to refuse the transparent half: hits must come from the rectangle alone.
void giveHalfTransparentPicture (juce::ImageButton& button)
{
    juce::Image picture (juce::Image::ARGB, plateBounds.getWidth(), plateBounds.getHeight(), true);
    {
        // The inner scope ends the drawing before the picture is handed to the button.
        juce::Graphics g (picture);
        g.setColour (juce::Colours::white);
        // The split falls at column 111 of 223. With the button at x 370 that is 481 in the
        // parent, so the point at 470 is over white and the one at 520 over nothing.
        g.fillRect (0, 0, plateBounds.getWidth() / 2, plateBounds.getHeight());
    }
    const juce::Colour none { 0x00ffffff };
    button.setImages (false, false, true, picture, 1.0f, none, picture, 1.0f, none, picture, 1.0f, none, 0.5f);
}

struct HitCase
{
    const char* what;
    juce::Rectangle<int> bounds;
    std::optional<juce::Rectangle<int>> area;
    juce::Point<int> pointInParent;
    bool hit;
};

// Each point has to lie inside its bounds, or the assertion in the test ends the whole run. With
// the button moved to x 470 the area still covers 429 to 541, so they overlap from 470 to 541: 480
// hits and 545 does not. At x 560 nothing overlaps.
const HitCase hitCases[] = {
    { "inside, over the opaque half", plateBounds, plateArea, { 470, 90 }, true },
    { "inside, over the transparent half", plateBounds, plateArea, { 520, 90 }, true },
    { "top-left corner of the area", plateBounds, plateArea, { 429, 53 }, true },
    { "last pixel of the area", plateBounds, plateArea, { 541, 140 }, true },
    { "one past the right edge", plateBounds, plateArea, { 542, 90 }, false },
    { "one past the bottom edge", plateBounds, plateArea, { 470, 141 }, false },
    { "left of the area, over the opaque picture", plateBounds, plateArea, { 400, 90 }, false },
    { "above the area, over the opaque picture", plateBounds, plateArea, { 470, 40 }, false },
    { "area never set", plateBounds, std::nullopt, { 470, 90 }, false },
    { "moved right, the area stays: still hit where they overlap",
      plateBounds.withX (470),
      plateArea,
      { 480, 90 },
      true },
    { "moved right, the area stays: no hit past it", plateBounds.withX (470), plateArea, { 545, 90 }, false },
    { "moved off the area entirely", plateBounds.withX (560), plateArea, { 560, 90 }, false },
};

template <typename Button>
class ClickableArea : public testing::Test
{
};

using BothButtons = testing::Types<ZorbImageButton, ZorbImageMomentaryButton>;
TYPED_TEST_SUITE (ClickableArea, BothButtons);

TYPED_TEST (ClickableArea, HitsOnlyInsideTheRectangleOfTheParent)
{
    for (const auto& c : hitCases)
    {
        juce::Component parent;
        parent.setSize (593, 610);
        TypeParam button ("plate");
        giveHalfTransparentPicture (button);
        parent.addAndMakeVisible (button);
        button.setBounds (c.bounds);

        if (c.area)
            button.setClickableArea (c.area->getX(), c.area->getY(), c.area->getWidth(), c.area->getHeight());

        // hitTest takes the button's own coordinates: (541, 140) in the parent becomes (171, 103)
        // for a button at (370, 37).
        const auto local = c.pointInParent - c.bounds.getPosition();
        ASSERT_TRUE (button.getLocalBounds().contains (local))
            << c.what << ": the framework only asks inside the bounds";
        EXPECT_EQ (button.hitTest (local.x, local.y), c.hit) << c.what;
    }
}

//==============================================================================
struct ClickRecorder : juce::Button::Listener
{
    // Stores the state during the callback, not afterwards, so one list shows both how often the
    // listener was called and what it saw.
    void buttonClicked (juce::Button* b) override { statesAtClicks.push_back (b->getToggleState()); }
    std::vector<bool> statesAtClicks;
};

// Builds an event that can be passed straight to a button's mouse handlers: a single click without
// a drag, at a spot inside the 40 by 58 button used below.
juce::MouseEvent mouseEventFor (juce::Component& target, juce::ModifierKeys mods)
{
    const juce::Point<float> position { 5.0f, 5.0f };
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &target,
             &target,
             now,
             position,
             now,
             1,
             false };
}

enum class Action
{
    press,
    release,
    shiftRelease,
    setOnQuietly
};

struct MomentaryStep
{
    Action action;
    bool stateAfter;
    std::vector<bool> clicks; // the button's state at each buttonClicked call
};

TEST (MomentaryButton, PressReleaseAndShiftLatchNotifyExactlyAsSpecified)
{
    const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };

    // A press from off is heard twice, a press of the latched button once. A plain release is
    // heard once, with the button already off; a Shift-release is not heard and leaves it on. The
    // last step turns the button on from code, which must stay silent.
    const MomentaryStep steps[] = {
        { Action::press, true, { true, true } }, { Action::release, false, { false } },
        { Action::press, true, { true, true } }, { Action::shiftRelease, true, {} },
        { Action::press, true, { true } },       { Action::release, false, { false } },
        { Action::setOnQuietly, true, {} },
    };

    ZorbImageMomentaryButton button ("Rivorivev");
    button.setBounds (0, 0, 40, 58);
    button.setClickableArea (0, 0, 40, 58);
    button.setVisible (true);
    ClickRecorder recorder;
    button.addListener (&recorder);

    int stepNumber = 0;

    for (const auto& step : steps)
    {
        recorder.statesAtClicks.clear();

        switch (step.action)
        {
            case Action::press: button.mouseDown (mouseEventFor (button, left)); break;
            case Action::release: button.mouseUp (mouseEventFor (button, left)); break;
            case Action::shiftRelease: button.mouseUp (mouseEventFor (button, shiftLeft)); break;
            case Action::setOnQuietly: button.setToggleState (true, juce::dontSendNotification); break;
        }

        EXPECT_EQ (button.getToggleState(), step.stateAfter) << "step " << stepNumber;
        EXPECT_EQ (recorder.statesAtClicks, step.clicks) << "step " << stepNumber;
        ++stepNumber;
    }

    // The recorder is declared after the button and so is destroyed first; removing it keeps the
    // button from holding a pointer to a dead listener.
    button.removeListener (&recorder);
}
} // namespace
