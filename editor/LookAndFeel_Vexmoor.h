#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's look-and-feel: knobs are film strips, everything else (buttons, popup menus,
// tooltips, alert windows) is drawn exactly as the base class draws it.
class LookAndFeel_Vexmoor : public juce::LookAndFeel_V3
{
public:
    // Draws the TextureSlider's current frame into the given area. Any other slider is left
    // invisible: the window has no knob that is not a film strip, and a stray vector knob would
    // show through the bitmaps.
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
