#include "editor/KeyboardFocusMark.h"

namespace
{
// The amber of the lit plates and keys, so the ring reads as part of the panel's own light.
const juce::Colour amber (255, 168, 62);
} // namespace

KeyboardFocusMark::KeyboardFocusMark()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

KeyboardFocusMark::~KeyboardFocusMark()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void KeyboardFocusMark::follow (juce::Component& control, juce::Rectangle<int> area, Shape newShape)
{
    target = &control;
    shape = newShape;
    setBounds (area.expanded (margin));
    setVisible (true);
    repaint();
}

void KeyboardFocusMark::hide()
{
    target = nullptr;
    setVisible (false);
    if (onHide != nullptr)
        onHide();
}

void KeyboardFocusMark::globalFocusChanged (juce::Component* focusedComponent)
{
    if (target != nullptr && focusedComponent != target.get())
        hide();
}

void KeyboardFocusMark::paint (juce::Graphics& g)
{
    // The focus news arrives a moment after the focus moved; until then draw nothing.
    if (target == nullptr || ! target->hasKeyboardFocus (false))
        return;

    const auto ring = getLocalBounds().toFloat().reduced ((float) margin - 1.0f);
    const auto stroke = [&g, &ring, this] (float thickness) {
        if (shape == Shape::knob)
            g.drawEllipse (ring, thickness);
        else
            g.drawRoundedRectangle (ring, 4.0f, thickness);
    };

    // A soft glow under a thin line: visible on the dark panel without shouting over the art.
    g.setColour (amber.withAlpha (0.25f));
    stroke (3.0f);
    g.setColour (amber.withAlpha (0.85f));
    stroke (1.0f);
}
