#include "editor/ZorbImageMomentaryButton.h"

ZorbImageMomentaryButton::ZorbImageMomentaryButton (const juce::String& name)
    : juce::ImageButton (name)
{
    setClickingTogglesState (false);
    setTriggeredOnMouseDown (true);
}

void ZorbImageMomentaryButton::setClickableArea (int x, int y, int width, int height)
{
    clickableArea = { x, y, width, height };
}

void ZorbImageMomentaryButton::mouseDown (const juce::MouseEvent& e)
{
    setToggleState (true, juce::sendNotification);
    juce::ImageButton::mouseDown (e);
}

void ZorbImageMomentaryButton::mouseUp (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseUp (e);

    if (e.mods.isShiftDown())
        setToggleState (true, juce::dontSendNotification);
    else
        setToggleState (false, juce::sendNotification);
}

bool ZorbImageMomentaryButton::hitTest (int x, int y)
{
    return clickableArea.contains (*this, x, y);
}
