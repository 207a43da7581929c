#include "editor/ZorbImageButton.h"

ZorbImageButton::ZorbImageButton (const juce::String& name)
    : juce::ImageButton (name)
{}

void ZorbImageButton::setClickableArea (int x, int y, int width, int height)
{
    clickableArea = { x, y, width, height };
}

bool ZorbImageButton::hitTest (int x, int y)
{
    return clickableArea.contains (*this, x, y);
}
