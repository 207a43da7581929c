#pragma once

#include <juce_graphics/juce_graphics.h>

class PaletteFrame;

// The window's software renderer: the framework's own, except that a screen frame (PaletteFrame)
// drawn pixel for pixel under a clip of whole rectangles, as every frame of the animation is, is
// expanded from its palette indices a row at a time and streamed into the window's image past the
// cache, which the X server and not this process reads next. The framework would have it expanded
// to RGB first and then copy that into the window a pixel at a time: two passes over the screen's
// pixels on every frame (at 200 % the larger part of an idle window's CPU). The pixels are the
// ones the framework writes. Everything else is drawn by the framework.
class WindowRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawImage (const juce::Image& image, const juce::AffineTransform& transform) override;

private:
    // False, having drawn nothing, where the frame needs the framework's drawing.
    bool drawWhole (const PaletteFrame& frame, const juce::AffineTransform& transform);
};
