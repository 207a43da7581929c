#pragma once

#include "pictures/PaletteStrip.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

// One frame of a palette strip as a picture the framework can draw. The window's renderer
// (WindowRenderer) writes it straight from the strip's palette indices into the window, one pass
// over the pixels it covers; anything else that reads its pixels gets them expanded to RGB on its
// first read, the very pixels PaletteStrip::expandFrame gives.
class PaletteFrame : public juce::ImagePixelData
{
public:
    // Frame `index` of `strip`, each pixel `density` times as wide and high (1 or 2), as an RGB
    // image; a null image for a frame or density the strip has not.
    static juce::Image of (std::shared_ptr<const PaletteStrip> strip, int index, int density);

    // Pixels [x, x + count) of row `y` of this frame, as opaque ARGB pixels at `to`.
    void expandOpaqueRow (int x, int y, int count, juce::PixelARGB* to) const
    {
        strip->expandOpaqueRow (index, density, x, y, count, to);
    }

    // Whether row `y` has the pixels of the row above it (at twice the density each frame row is
    // drawn twice), which a reader may copy instead of expanding them again.
    bool repeatsRowAbove (int y) const noexcept { return density == 2 && y % 2 == 1; }

    // Whether the frame has been expanded to RGB for a reader other than the window's renderer.
    bool isExpanded() const noexcept { return expanded.isValid(); }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                               juce::Image::BitmapData::ReadWriteMode mode) override;

private:
    PaletteFrame (std::shared_ptr<const PaletteStrip> strip, int index, int density);
    juce::Image& expandedFrame();

    std::shared_ptr<const PaletteStrip> strip;
    int index = 0, density = 1;
    juce::Image expanded;
};
