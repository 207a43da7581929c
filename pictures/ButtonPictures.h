#pragma once

#include "pictures/WindowPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The two pictures of one of the window's image buttons (off or up, on or down), kept beside the
// framework's own copies so that the look-and-feel can draw their dense twins above 100 %.
class ButtonPictures
{
public:
    virtual ~ButtonPictures() = default;

    // Gives the button its pictures with the window's fixed choices: the button takes the size of
    // the normal picture, which doubles as the hover picture, at full opacity and with no overlay
    // colour; the whole picture area counts for the framework's own hit test.
    void setPictures (juce::ImageButton& button, const WindowPicture& normal, const WindowPicture& down);

    // What to draw in place of `shown`, one of the button's panel-density images, where g paints.
    juce::Image pictureFor (const juce::Image& shown, const juce::Graphics& g);

private:
    WindowPicture normalPicture, downPicture;
};
