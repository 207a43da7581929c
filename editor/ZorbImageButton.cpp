/*
 * Confines the mouse to a set rectangle, and sends key presses and screen-reader actions alike
 * through press().
 */
#include "editor/ZorbImageButton.h"

ZorbImageButton::ZorbImageButton (const juce::String& name)
    : juce::ImageButton (name)
{}

void ZorbImageButton::setClickableArea (int x, int y, int width, int height)
{
    clickableArea = { x, y, width, height };
}

void ZorbImageButton::press()
{
    // Keys and accessibility actions arrive here without the mouse handling, so a disabled button
    // is refused here.
    if (! isEnabled())
        return;

    // A click on a radio button that is already on changes nothing, so only a change is sent.
    const bool on = getRadioGroupId() != 0 || ! getToggleState();
    if (on != getToggleState())
        setToggleState (on, juce::sendNotification);
}

bool ZorbImageButton::hitTest (int x, int y)
{
    return clickableArea.contains (*this, x, y);
}

bool ZorbImageButton::keyPressed (const juce::KeyPress& key)
{
    if (! isPressKey (key))
        return false;

    // The key counts as handled even when press() changes nothing.
    press();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> ZorbImageButton::createAccessibilityHandler()
{
    return makeImageButtonAccessibility (
        *this, valueText, [this] { press(); }, [this] { press(); });
}
