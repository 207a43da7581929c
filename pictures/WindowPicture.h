#pragma once

#include "pictures/WindowPictures.h"

#include <juce_graphics/juce_graphics.h>

namespace windowPictureTable
{
struct Embedded;
}

// One of the window's pictures as a component holds and draws it. Each density is decoded the first
// time it is wanted (the panel-density picture for a paint at up to 100 % or when asked for, the
// twice-as-dense twin for a paint above) and held from then on; the picture's size is read without
// decoding, so a knob face or a help sheet that is never shown is never decoded. Whether a paint
// is above 100 % is read from the graphics context, so every source of scale counts: the window's
// own transform (host scale, the user's window size, the desktop in a plug-in), a standalone
// window's display scale, and a snapshot painted at a scale.
class WindowPicture
{
public:
    WindowPicture() = default;

    // An embedded picture of the window (a BinaryData resource), which may have a denser twin.
    WindowPicture (const char* data, int size);

    // One of the window's pictures as the generated picture table names it.
    WindowPicture (const windowPictureTable::Embedded& embedded); // NOLINT: the table's entries are the pictures

    // A picture of no embedded origin, drawn as it is at every scale.
    WindowPicture (const juce::Image& image); // NOLINT: a plain picture stands in wherever one is wanted

    // The embedded panel-density picture; nothing for a plain image.
    WindowPictures::DecodingAhead::Embedded embedded() const noexcept { return { data, size }; }

    // The panel-density picture, decoded now if it was not yet.
    const juce::Image& panelImage() const;

    // The picture's size in panel pixels; empty for no picture.
    juce::Rectangle<int> getBounds() const noexcept { return bounds; }
    bool isValid() const noexcept { return ! bounds.isEmpty(); }

    // The same embedded picture (or the same plain image).
    bool operator== (const WindowPicture& other) const noexcept
    {
        return data == other.data && (data != nullptr || panel == other.panel);
    }
    bool operator!= (const WindowPicture& other) const noexcept { return ! operator== (other); }

    // The picture to draw where g paints: the panel-density one up to 100 %, the dense twin above.
    WindowPictures::Picture forGraphics (const juce::Graphics& g);

    // Draws the part `source` of the picture (in panel pixels) into `destination` (window units).
    void draw (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source);

    // Whether g paints at `density` physical pixels to a window unit (1: at 100 %): a picture of
    // that density goes to the screen pixel for pixel there, and whole units cover whole pixels.
    static bool isAtDensity (const juce::Graphics& g, int density);

    // Draws the whole picture with its top left corner at (x, y).
    void drawAt (juce::Graphics& g, int x, int y);

    // How many screen pixels one window unit covers where g paints.
    static float scaleOf (const juce::Graphics& g);

private:
    const char* data = nullptr;
    int size = 0;
    juce::Rectangle<int> bounds;
    mutable juce::Image panel;
    juce::Image dense;
};
