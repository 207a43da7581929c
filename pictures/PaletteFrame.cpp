/*
 * An image whose pixels are expanded from a shared palette strip on first use and then kept;
 * drawing, cloning and pixel access all go through that one expanded copy.
 */
#include "pictures/PaletteFrame.h"

juce::Image PaletteFrame::of (std::shared_ptr<const PaletteStrip> strip, int index, int density)
{
    // The constructor dereferences the strip unchecked, so a null strip, like a bad index or
    // density, must end here as an invalid image.
    if (strip == nullptr || index < 0 || index >= strip->getNumFrames() || density < 1 || density > 2)
        return {};

    return juce::Image (new PaletteFrame (std::move (strip), index, density));
}

// The base is initialised before the members, so the size is read from s before strip takes it
// over.
PaletteFrame::PaletteFrame (std::shared_ptr<const PaletteStrip> s, int i, int d)
    : juce::ImagePixelData (juce::Image::RGB, s->getFrameWidth() * d, s->getFrameHeight() * d),
      strip (std::move (s)),
      index (i),
      density (d)
{}

juce::Image& PaletteFrame::expandedFrame()
{
    if (! expanded.isValid())
        strip->expandFrame (index, expanded, density);
    return expanded;
}

std::unique_ptr<juce::LowLevelGraphicsContext> PaletteFrame::createLowLevelContext()
{
    return expandedFrame().getPixelData()->createLowLevelContext();
}

juce::ImagePixelData::Ptr PaletteFrame::clone()
{
    return expandedFrame().getPixelData()->clone();
}

std::unique_ptr<juce::ImageType> PaletteFrame::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void PaletteFrame::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                         juce::Image::BitmapData::ReadWriteMode mode)
{
    expandedFrame().getPixelData()->initialiseBitmapData (bitmap, x, y, mode);
}
