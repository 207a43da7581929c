#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The part of the window where an image button takes clicks. It is kept in the coordinates of
// the button's parent, so the plates' glows and shadows, which overlap their neighbours, never
// steal a click; moving the button without moving the area shrinks what can be hit.
struct ClickableArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    // (localX, localY) is a point in the button's own coordinates.
    bool contains (const juce::Component& button, int localX, int localY) const noexcept
    {
        const auto px = localX + button.getX();
        const auto py = localY + button.getY();
        return px >= x && py >= y && px < x + width && py < y + height;
    }

    juce::Rectangle<int> asRectangle() const noexcept { return { x, y, width, height }; }
};
