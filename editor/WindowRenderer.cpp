#include "editor/WindowRenderer.h"

#include "pictures/PaletteFrame.h"

#include <cstdint>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies `count` pixels into the window's image past the cache where it can. The X server reads
// the image next, not this process: written through the cache, each line of it would first be
// fetched back from wherever the server's read left it (at 200 % about a sixth of an idle
// window's CPU).
void streamPixels (const juce::PixelARGB* from, juce::PixelARGB* to, int count)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i < count && reinterpret_cast<std::uintptr_t> (to + i) % 16 != 0; ++i)
        to[i] = from[i];
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128 (reinterpret_cast<__m128i*> (to + i),
                          _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i)));
#endif
    for (; i < count; ++i)
        to[i] = from[i];
}

// Makes what streamPixels wrote visible before the image goes to the server.
void finishStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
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

    // Each row is expanded into `row`, which stays in the cache, and streamed into the window.
    std::vector<juce::PixelARGB> row ((size_t) area.getWidth());
    for (const auto& rectangle : clip->clip)
    {
        const auto covered = rectangle.getIntersection (area);
        for (int y = covered.getY(); y < covered.getBottom(); ++y)
        {
            if (y == covered.getY() || ! frame.repeatsRowAbove (y - offset->y))
                frame.expandOpaqueRow (covered.getX() - offset->x, y - offset->y, covered.getWidth(), row.data());
            streamPixels (row.data(), reinterpret_cast<juce::PixelARGB*> (window.getPixelPointer (covered.getX(), y)),
                          covered.getWidth());
        }
    }
    finishStreaming();
    return true;
}
