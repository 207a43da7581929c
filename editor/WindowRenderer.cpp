#include "editor/WindowRenderer.h"

#include "pictures/PaletteFrame.h"

#include <cstring>
#include <optional>

namespace
{
using RectangleClip =
    juce::RenderingHelpers::ClipRegions<juce::RenderingHelpers::SoftwareRendererSavedState>::RectangleListRegion;

// The whole-pixel offset `transform` moves by, when it does nothing else.
std::optional<juce::Point<int>> wholePixelOffset (const juce::AffineTransform& transform)
{
    const auto x = (int) transform.mat02, y = (int) transform.mat12;
    if (transform.mat00 != 1.0f || transform.mat11 != 1.0f || transform.mat01 != 0.0f || transform.mat10 != 0.0f
        || (float) x != transform.mat02 || (float) y != transform.mat12)
        return {};
    return juce::Point<int> { x, y };
}
} // namespace

void WindowRenderer::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
{
    if (const auto* frame = dynamic_cast<const PaletteFrame*> (image.getPixelData()))
        if (drawWhole (*frame, transform))
            return;

    juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, transform);
}

// Where the framework would fill each covered pixel whole (an opaque fill, a translation by whole
// pixels, a clip of whole rectangles), it sets it to the source pixel made opaque: so does this.
bool WindowRenderer::drawWhole (const PaletteFrame& frame, const juce::AffineTransform& transform)
{
    auto& state = *stack;
    const auto* clip = dynamic_cast<const RectangleClip*> (state.clip.get());
    const auto offset = wholePixelOffset (state.transform.getTransformWith (transform));
    if (clip == nullptr || ! offset || state.fillType.colour.getAlpha() != 0xff || ! state.image.isARGB())
        return false;

    const auto area = juce::Rectangle<int> (offset->x, offset->y, frame.width, frame.height)
                          .getIntersection (state.image.getBounds());
    const juce::Image::BitmapData window (state.image, juce::Image::BitmapData::readWrite);

    for (const auto& rectangle : clip->clip)
    {
        const auto covered = rectangle.getIntersection (area);
        for (int y = covered.getY(); y < covered.getBottom(); ++y)
        {
            auto* row = window.getPixelPointer (covered.getX(), y);
            if (y > covered.getY() && frame.repeatsRowAbove (y - offset->y))
                std::memcpy (row, window.getPixelPointer (covered.getX(), y - 1),
                             size_t (covered.getWidth() * window.pixelStride));
            else
                frame.expandOpaqueRow (covered.getX() - offset->x, y - offset->y, covered.getWidth(),
                                       reinterpret_cast<juce::PixelARGB*> (row));
        }
    }
    return true;
}
