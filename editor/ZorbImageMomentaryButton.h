#pragma once

#include "editor/ClickableArea.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A button that is on while it is held down, hit inside a fixed rectangle of its parent.
// Releasing it with Shift held keeps it on without telling anyone; the next plain release
// turns it off again.
//
// What a listener sees: a press of an off button gives two clicks with the button on (the
// state change, then the click fired on mouse-down); a press of a latched button gives one;
// a plain release gives one click with the button off; a Shift release gives none.
class ZorbImageMomentaryButton : public juce::ImageButton
{
public:
    explicit ZorbImageMomentaryButton (const juce::String& name = {});

    // The rectangle is in the parent's coordinates.
    void setClickableArea (int x, int y, int width, int height);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;

private:
    ClickableArea clickableArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorbImageMomentaryButton)
};
