#include "editor/TextureSlider.h"

#include <algorithm>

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

    // Held to the strip before the conversion, so no value can make the cast undefined.
    const auto position = std::clamp ((value - minimum) / (maximum - minimum), 0.0, 1.0);
    return (int) (position * lastFrame);
}

juce::Rectangle<int> TextureSlider::currentFrameArea() const
{
    const auto index = frameIndexFor (getValue(), getMinimum(), getMaximum(), frameCount);
    return { 0, index * frameHeight, frameWidth, frameHeight };
}
