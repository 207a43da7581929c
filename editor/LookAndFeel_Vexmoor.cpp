/*
 * Draws knobs and image buttons from pictures and supplies the context the window is painted with.
 * Both drawing methods test the component's real type at run time: a slider without a valid film
 * strip draws nothing, while a button without a valid replacement picture is drawn from the image
 * it came with.
 */
#include "editor/LookAndFeel_Vexmoor.h"

#include "editor/TextureSlider.h"
#include "editor/WindowRenderer.h"
#include "pictures/ButtonPictures.h"

void LookAndFeel_Vexmoor::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                            juce::Slider& slider)
{
    auto* knob = dynamic_cast<TextureSlider*> (&slider);

    if (knob == nullptr || ! knob->getFilmStrip().isValid())
        return;

    // The value reaches the picture only through currentFrameArea; the position and angles passed
    // in go unused.
    knob->getFilmStripPicture().draw (g, { x, y, width, height }, knob->currentFrameArea());
}

void LookAndFeel_Vexmoor::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                           int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                           juce::ImageButton& button)
{
    auto* pictures = dynamic_cast<ButtonPictures*> (&button);
    // Held in a local because the base class is handed its address below.
    auto drawn = pictures != nullptr && image != nullptr ? pictures->pictureFor (*image, g) : juce::Image();

    LookAndFeel_V3::drawImageButton (g, drawn.isValid() ? &drawn : image, imageX, imageY, imageW, imageH, overlayColour,
                                     imageOpacity, button);
}

std::unique_ptr<juce::LowLevelGraphicsContext> LookAndFeel_Vexmoor::createGraphicsContext (
    const juce::Image& imageToRenderOn, juce::Point<int> origin, const juce::RectangleList<int>& initialClip)
{
    return std::make_unique<WindowRenderer> (imageToRenderOn, origin, initialClip);
}
