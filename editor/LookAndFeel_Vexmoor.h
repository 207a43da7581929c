#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's look-and-feel: knobs are film strips, the image buttons draw their dense pictures
// above 100 %, the window's renderer draws the screen's frames in one pass, and everything else
// (popup menus, tooltips, alert windows) is drawn exactly as the base class draws it.
class LookAndFeel_Vexmoor : public juce::LookAndFeel_V3
{
public:
    // Draws the TextureSlider's current frame into the given area. Any other slider is left
    // invisible: the window has no knob that is not a film strip, and a stray vector knob would
    // show through the bitmaps.
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // Places the picture where the framework would, drawn from its dense twin above 100 %.
    void drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton& button) override;

    // The window is painted with WindowRenderer (the window's own component, as the framework's
    // plug-in wrappers and the Standalone make it, takes the default look-and-feel, which the
    // editor makes this one).
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (
        const juce::Image& imageToRenderOn, juce::Point<int> origin,
        const juce::RectangleList<int>& initialClip) override;
};
