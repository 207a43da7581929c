/*
 * Each draw reads the physical scale from the graphics context and lets forGraphics pick an image
 * with its density, from which draw works out the source pixels. The two images start out invalid
 * and are filled when first needed, the panel one even through const calls.
 */
#include "pictures/WindowPicture.h"

#include "WindowPictureTable.h"
#include "pictures/StoredPicture.h"

#include <cmath>

WindowPicture::WindowPicture (const char* embeddedData, int embeddedSize)
    : data (embeddedData),
      size (embeddedSize),
      bounds (StoredPicture::boundsOf (embeddedData, embeddedSize))
{}

WindowPicture::WindowPicture (const windowPictureTable::Embedded& embedded)
    : WindowPicture (embedded.data, embedded.size)
{}

WindowPicture::WindowPicture (const juce::Image& image)
    : bounds (image.getBounds()),
      panel (image)
{}

const juce::Image& WindowPicture::panelImage() const
{
    // A plain image has null data and is returned as given. A decode that fails leaves the panel
    // invalid, so the next call tries again.
    if (data != nullptr && ! panel.isValid())
        panel = WindowPictures::decoded (data, size);
    return panel;
}

float WindowPicture::scaleOf (const juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

bool WindowPicture::isAtDensity (const juce::Graphics& g, int density)
{
    // The tolerance absorbs float rounding in the scale: 1.00005 counts as density 1, 1.001 does
    // not.
    return std::abs (scaleOf (g) - (float) density) < 1.0e-4f;
}

WindowPictures::Picture WindowPicture::forGraphics (const juce::Graphics& g)
{
    if (data == nullptr || ! WindowPictures::wantsDensePictures (scaleOf (g)))
        return { panelImage(), 1 };

    if (! dense.isValid())
        dense = WindowPictures::forScale (data, size, scaleOf (g)).image;

    return dense.isValid() ? WindowPictures::Picture { dense, WindowPictures::denseDensity }
                           : WindowPictures::Picture { panelImage(), 1 };
}

void WindowPicture::draw (juce::Graphics& g, juce::Rectangle<int> destination, juce::Rectangle<int> source)
{
    const auto picture = forGraphics (g);
    // Only the source is scaled: at density 2, { 0, 40, 40, 40 } becomes { 0, 80, 80, 80 }, while
    // the destination stays in window units.
    const auto from = picture.sourceFor (source);
    g.drawImage (picture.image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 from.getX(), from.getY(), from.getWidth(), from.getHeight());
}

void WindowPicture::drawAt (juce::Graphics& g, int x, int y)
{
    draw (g, bounds.withPosition (x, y), bounds);
}
