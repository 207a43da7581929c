#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The text a screen reader reads as an image button's value: the words the host shows for
// what the button controls (e.g. "Trigger Alternating"), or "On"/"Off" when nobody set them.
struct AccessibleValueText
{
    std::function<juce::String()> text;

    juce::String of (const juce::Button& button) const
    {
        if (text != nullptr)
            return text();
        return button.getToggleState() ? "On" : "Off";
    }
};

// How one of the window's image buttons presents itself to a screen reader: a radio button, a
// toggle or a plain button by how clicks treat it, always checkable because every plate shows
// whether it is on, with its value text, and the press and toggle that a click would give.
std::unique_ptr<juce::AccessibilityHandler> makeImageButtonAccessibility (juce::Button& button,
                                                                          const AccessibleValueText& valueText,
                                                                          std::function<void()> press,
                                                                          std::function<void()> toggle);

// Space and Return press a focused button, as on every platform's push buttons.
inline bool isPressKey (const juce::KeyPress& key)
{
    return key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey);
}
