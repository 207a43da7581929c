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

    // `area` (in this component's units) is painted over whole by a sibling above this one, in
    // opaque pixels. Where the picture goes to the screen pixel for pixel (at 100 %, and at 200 %
    // from its dense twin) the area is left undrawn: the sibling repaints on every tick, and
    // painting this picture beneath it each time is wasted. At other scales the area's edges cover
    // screen pixels only in part, and the picture is resampled, so it is drawn whole as before.
    void leaveCoveredArea (juce::Rectangle<int> area) { coveredArea = area; }

    void paint (juce::Graphics& g) override
    {
        if (! coveredArea.isEmpty() && picture.drawsPixelForPixel (g))
            g.excludeClipRegion (coveredArea);

        g.setOpacity (1.0f);
        picture.drawAt (g, 0, 0);
    }

private:
    WindowPicture picture;
    juce::Rectangle<int> coveredArea;
};
