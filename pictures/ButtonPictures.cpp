/*
 * Gives a button its two pictures and later trades the image shown for the one suited to the
 * graphics context.
 */
#include "pictures/ButtonPictures.h"

void ButtonPictures::setPictures (juce::ImageButton& button, const WindowPicture& normal, const WindowPicture& down)
{
    normalPicture = normal;
    downPicture = down;

    const juce::Colour transparent (0x00FFFFFF);
    button.setImages (true, false, true, normal.panelImage(), 1.0f, transparent, normal.panelImage(), 1.0f, transparent,
                      down.panelImage(), 1.0f, transparent, 0.0f);
}

juce::Image ButtonPictures::pictureFor (const juce::Image& shown, const juce::Graphics& g)
{
    // Images are equal when they share pixel data, not when they look alike.
    for (auto* picture : { &normalPicture, &downPicture })
        if (picture->panelImage() == shown)
            return picture->forGraphics (g).image;

    return shown;
}
