#pragma once

#include "pictures/WindowPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One of the window's fixed pictures (the panel, the lights, the covers), exactly the size of its
// bounds, drawn from its dense twin above 100 %.
class PictureComponent : public juce::ImageComponent
{
public:
    // Only the picture of the density drawn is decoded, when it is first drawn: the framework's
    // component is given no image of its own.
    void setPicture (const WindowPicture& newPicture)
    {
        picture = newPicture;
        repaint();
    }

    void paint (juce::Graphics& g) override
    {
        g.setOpacity (1.0f);
        picture.drawAt (g, 0, 0);
    }

private:
    WindowPicture picture;
};
