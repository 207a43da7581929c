#include "editor/TextureSlider.h"

void TextureSlider::setFilmStrip (const juce::Image& strip)
{
    filmStrip = strip;
    frameCount = framesPerStrip;
    frameWidth = strip.getWidth();
    frameHeight = strip.getHeight() / framesPerStrip;
}

int TextureSlider::frameIndexFor (double value, double minimum, double maximum, int frameCount)
{
    const auto lastFrame = frameCount - 1;

    if (! (maximum > minimum) || lastFrame <= 0)
        return 0;

    // Held to the strip before the conversion, so no value (NaN included) makes the cast undefined.
    const auto position = (value - minimum) / (maximum - minimum);

    if (! (position > 0.0))
        return 0;

    return position < 1.0 ? (int) (position * lastFrame) : lastFrame;
}

juce::Rectangle<int> TextureSlider::currentFrameArea() const
{
    const auto index = frameIndexFor (getValue(), getMinimum(), getMaximum(), frameCount);
    return { 0, index * frameHeight, frameWidth, frameHeight };
}
