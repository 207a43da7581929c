#pragma once

#include "editor/ClickableArea.h"
#include "editor/ImageButtonAccessibility.h"
#include "pictures/ButtonPictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An image button that is hit inside a fixed rectangle of its parent instead of wherever its
// picture is opaque. Until the rectangle is set it takes no clicks at all.
class ZorbImageButton : public juce::ImageButton, public ButtonPictures
{
public:
    explicit ZorbImageButton (const juce::String& name = {});

    // The rectangle is in the parent's coordinates.
    void setClickableArea (int x, int y, int width, int height);
    juce::Rectangle<int> getClickableArea() const noexcept { return clickableArea.asRectangle(); }

    // What a screen reader reads as the button's value; "On"/"Off" until set.
    void setValueText (std::function<juce::String()> text) { valueText.text = std::move (text); }
    juce::String getValueText() const { return valueText.of (*this); }

    // A click without the mouse: a toggle flips, a radio button comes on. It acts at once
    // (triggerClick() only posts the click), so the listeners have run when it returns.
    void press();

    bool hitTest (int x, int y) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    ClickableArea clickableArea;
    AccessibleValueText valueText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorbImageButton)
};
