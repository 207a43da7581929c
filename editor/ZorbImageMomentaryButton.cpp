/*
 * Mouse, key and accessibility presses all switch the toggle state on and end in release(), where
 * the latch flag alone decides whether it stays on or drops back with a notification.
 */
#include "editor/ZorbImageMomentaryButton.h"

ZorbImageMomentaryButton::ZorbImageMomentaryButton (const juce::String& name)
    : juce::ImageButton (name)
{
    // Press and release set the state themselves, so a click must not flip it as well.
    setClickingTogglesState (false);
    setTriggeredOnMouseDown (true);
}

void ZorbImageMomentaryButton::setClickableArea (int x, int y, int width, int height)
{
    clickableArea = { x, y, width, height };
}

void ZorbImageMomentaryButton::pressAndRelease (bool latch)
{
    if (! isEnabled())
        return;

    // No mouse-down click follows here, so an off button notifies once and a latched one not at
    // all.
    setToggleState (true, juce::sendNotification);
    release (latch);
}

void ZorbImageMomentaryButton::mouseDown (const juce::MouseEvent& e)
{
    // Set before the base call, so the click fired there already finds the button on.
    setToggleState (true, juce::sendNotification);
    juce::ImageButton::mouseDown (e);
}

void ZorbImageMomentaryButton::mouseUp (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseUp (e);
    release (e.mods.isShiftDown());
}

void ZorbImageMomentaryButton::release (bool latch)
{
    if (latch)
        setToggleState (true, juce::dontSendNotification);
    else
        setToggleState (false, juce::sendNotification);
}

bool ZorbImageMomentaryButton::hitTest (int x, int y)
{
    return clickableArea.contains (*this, x, y);
}

bool ZorbImageMomentaryButton::keyPressed (const juce::KeyPress& key)
{
    if (! isPressKey (key))
        return false;

    pressAndRelease (key.getModifiers().isShiftDown());
    // The key is consumed even when a disabled button ignored the press.
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> ZorbImageMomentaryButton::createAccessibilityHandler()
{
    // Toggling latches an off button, as Shift-click does, and lets a latched one go.
    return makeImageButtonAccessibility (
        *this, valueText, [this] { pressAndRelease (false); }, [this] { pressAndRelease (! getToggleState()); });
}
