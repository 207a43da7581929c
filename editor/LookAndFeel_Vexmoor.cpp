#include "editor/LookAndFeel_Vexmoor.h"

#include "editor/TextureSlider.h"

void LookAndFeel_Vexmoor::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                            juce::Slider& slider)
{
    const auto* knob = dynamic_cast<const TextureSlider*> (&slider);

    if (knob == nullptr || ! knob->getFilmStrip().isValid())
        return;

    const auto frame = knob->currentFrameArea();
    g.drawImage (knob->getFilmStrip(), x, y, width, height, frame.getX(), frame.getY(), frame.getWidth(),
                 frame.getHeight(), false);
}
