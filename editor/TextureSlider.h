#pragma once

#include "pictures/WindowPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob whose face is one frame of a vertical film strip. It only holds the strip;
// LookAndFeel_Vexmoor picks and draws the frame, and all input handling is the plain Slider's.
class TextureSlider : public juce::Slider
{
public:
    // Every knob strip of the window has this many frames, frame 0 (the minimum) at the top.
    static constexpr int framesPerStrip = 91;

    TextureSlider() = default;
    ~TextureSlider() override = default;

    // Shares the strip (no pixel copy); may be called at any time, the next paint shows it. Setting
    // the strip it already has keeps the dense twin it may have decoded.
    void setFilmStrip (const WindowPicture& strip);

    const WindowPicture& getFilmStrip() const noexcept { return filmStrip; }
    WindowPicture& getFilmStripPicture() noexcept { return filmStrip; }
    int getFrameCount() const noexcept { return frameCount; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

    // The frame follows the value linearly across the range, whatever the slider's skew: the
    // minimum shows frame 0 and only the exact maximum the last frame. An empty range shows
    // frame 0; a value outside the range is held to the first or last frame.
    static int frameIndexFor (double value, double minimum, double maximum, int frameCount);

    // The strip rectangle the current value selects.
    juce::Rectangle<int> currentFrameArea() const;

    // How far the arrow keys (fine) and Page Up/Down (coarse) move the knob; Home and End go to
    // the ends. Until set, the knob ignores the keyboard.
    void setKeyboardSteps (double fine, double coarse);

    // A key change is one whole gesture, as a drag is, so the host records it like a mouse change.
    bool keyPressed (const juce::KeyPress& key) override;

private:
    WindowPicture filmStrip;
    int frameCount = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    double fineStep = 0.0;
    double coarseStep = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextureSlider)
};
