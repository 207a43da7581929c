#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The thin amber ring the window draws around the control the Tab key moved to, in the colour
// the lit plates and keys burn with. It sits above everything, takes no clicks and means
// nothing to a screen reader. It goes away as soon as focus goes anywhere else (a click, the
// window losing focus), and it never paints around a control that no longer holds focus, so
// without keyboard use the window's pixels are exactly those of a window nobody tabbed into.
class KeyboardFocusMark : public juce::Component, private juce::FocusChangeListener
{
public:
    enum class Shape
    {
        plate, // a rounded rectangle around a plate or key
        knob // a circle around a round knob
    };

    KeyboardFocusMark();
    ~KeyboardFocusMark() override;

    // Rings the control's area (in the parent's coordinates) while the control keeps focus.
    void follow (juce::Component& control, juce::Rectangle<int> area, Shape shape);
    void hide();

    const juce::Component* getTarget() const noexcept { return target.get(); }
    Shape getShape() const noexcept { return shape; }

    // Called whenever the ring goes away.
    std::function<void()> onHide;

    void paint (juce::Graphics& g) override;

    // The gap between the ringed area and the ring's outer glow.
    static constexpr int margin = 3;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;

    juce::WeakReference<juce::Component> target;
    Shape shape = Shape::plate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardFocusMark)
};
