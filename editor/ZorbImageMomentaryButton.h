#pragma once

#include "editor/ClickableArea.h"
#include "editor/ImageButtonAccessibility.h"
#include "pictures/ButtonPictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A button that is on while it is held down, hit inside a fixed rectangle of its parent.
// Releasing it with Shift held keeps it on without telling anyone; the next plain release
// turns it off again.
//
// What a listener sees: a press of an off button gives two clicks with the button on (the
// state change, then the click fired on mouse-down); a press of a latched button gives one;
// a plain release gives one click with the button off; a Shift release gives none.
class ZorbImageMomentaryButton : public juce::ImageButton, public ButtonPictures
{
public:
    explicit ZorbImageMomentaryButton (const juce::String& name = {});

    // The rectangle is in the parent's coordinates.
    void setClickableArea (int x, int y, int width, int height);
    juce::Rectangle<int> getClickableArea() const noexcept { return clickableArea.asRectangle(); }

    // What a screen reader reads as the button's value; "On"/"Off" until set.
    void setValueText (std::function<juce::String()> text) { valueText.text = std::move (text); }
    juce::String getValueText() const { return valueText.of (*this); }

    // A whole click without the mouse: the press turns the button on, the release turns it off
    // again, or, with latch, leaves it on exactly as a Shift-release does.
    void pressAndRelease (bool latch);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void release (bool latch);

    ClickableArea clickableArea;
    AccessibleValueText valueText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorbImageMomentaryButton)
};
