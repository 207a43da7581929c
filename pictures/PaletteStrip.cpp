#include "pictures/PaletteStrip.h"

#include "pictures/PngReading.h"
#include "pictures/StoredPicture.h"

#include <cstring>
#include <map>

namespace
{
// The strips held now, by embedded data; each lives as long as a screen holds it.
std::map<const char*, std::weak_ptr<const PaletteStrip>>& heldStrips()
{
    static std::map<const char*, std::weak_ptr<const PaletteStrip>> held;
    return held;
}
} // namespace

std::unique_ptr<PaletteStrip> PaletteStrip::decode (const char* data, int size, int frames)
{
    if (data == nullptr || size <= 0 || frames <= 0)
        return {};

    // Clips are stored as drawn or as whole frames in a grid; cells over a shared body are not clips.
    const auto layout = StoredPicture::layoutOf (data, size);
    const bool inGrid = layout.form == StoredPicture::Form::rebuilt;
    if (layout.form == StoredPicture::Form::damaged
        || (inGrid && (layout.base.isNotEmpty() || ! layout.boxes.empty() || layout.frames != frames)))
        return {};

    PngReading::PaletteIndices decoded;
    if (! PngReading::readPaletteIndices (data, size, decoded))
        return {};

    std::unique_ptr<PaletteStrip> strip (new PaletteStrip());
    const int columns = inGrid ? layout.columns : 1;
    strip->frames = frames;
    strip->frameWidth = inGrid ? layout.frameWidth : (int) decoded.width;
    strip->frameHeight = inGrid ? layout.frameHeight : (int) decoded.height / frames;

    const int rows = (frames + columns - 1) / columns;
    const bool wholeFrames = inGrid || (int) decoded.height % frames == 0;
    if (! wholeFrames || strip->frameHeight == 0 || columns * strip->frameWidth > (int) decoded.width
        || rows * strip->frameHeight > (int) decoded.height)
        return {};

    strip->indices = inGrid ? strip->framesOneBelowAnother (decoded, columns) : std::move (decoded.bytes);
    strip->palette = decoded.palette;
    for (size_t i = 0; i < strip->palette.size(); ++i)
    {
        std::memcpy (&strip->paletteWords[i], &strip->palette[i], sizeof (juce::PixelRGB));
        strip->opaquePalette[i].set (strip->palette[i]);
    }
    return strip;
}

// In a grid a frame's rows lie a whole grid row apart, each on a memory page of its own: looking
// those pages up on every frame drawn cost more than drawing the frame (most of all on a virtual
// machine). Put one below the other, as the strip was drawn, each frame's rows lie together.
PaletteStrip::Indices PaletteStrip::framesOneBelowAnother (const PngReading::PaletteIndices& grid, int columns) const
{
    const auto width = size_t (frameWidth);
    Indices stacked (width * size_t (frameHeight * frames));
    for (int index = 0; index < frames; ++index)
    {
        const auto left = size_t ((index % columns) * frameWidth);
        const auto top = size_t ((index / columns) * frameHeight);
        for (int row = 0; row < frameHeight; ++row)
            std::memcpy (stacked.data() + size_t (index * frameHeight + row) * width,
                         grid.bytes.data() + (top + size_t (row)) * size_t (grid.width) + left, width);
    }
    return stacked;
}

const uint8_t* PaletteStrip::frameRow (int index, int row) const
{
    return indices.data() + size_t (index * frameHeight + row) * size_t (frameWidth);
}

std::shared_ptr<const PaletteStrip> PaletteStrip::shared (const char* data, int size, int frames)
{
    auto& held = heldStrips()[data];
    if (auto strip = held.lock(); strip != nullptr && strip->frames == frames)
        return strip;

    std::shared_ptr<const PaletteStrip> strip = decode (data, size, frames);
    held = strip;
    return strip;
}

bool PaletteStrip::isHeld (const char* data)
{
    const auto& held = heldStrips();
    const auto found = held.find (data);
    return found != held.end() && ! found->second.expired();
}

// Each pixel goes out as one four-byte store of its palette word: the fourth byte falls on the next
// pixel, which is written after it, and the row's last pixel is written as its three bytes alone,
// so nothing beyond the row is touched. Half as many stores as writing the three bytes.
void PaletteStrip::expandPackedRow (const uint8_t* from, uint8_t* to, int density) const
{
    constexpr size_t pixelSize = sizeof (juce::PixelRGB);
    const auto put = [this, to] (size_t x, uint8_t index) {
        std::memcpy (to + x * pixelSize, &paletteWords[index], sizeof (uint32_t));
    };
    const auto last = size_t (frameWidth - 1);

    if (density == 1)
        for (size_t x = 0; x < last; ++x)
            put (x, from[x]);
    else
    {
        for (size_t x = 0; x < last; ++x)
        {
            put (2 * x, from[x]);
            put (2 * x + 1, from[x]);
        }
        put (2 * last, from[last]);
    }

    std::memcpy (to + (size_t (frameWidth * density) - 1) * pixelSize, &palette[from[last]], pixelSize);
}

bool PaletteStrip::expandFrame (int index, juce::Image& frame, int density) const
{
    if (index < 0 || index >= frames || density < 1 || density > 2)
        return false;

    const int width = frameWidth * density, height = frameHeight * density;
    if (frame.getFormat() != juce::Image::RGB || frame.getWidth() != width || frame.getHeight() != height)
        frame = juce::Image (juce::Image::RGB, width, height, false);

    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < frameHeight; ++row)
    {
        const auto* from = frameRow (index, row);
        auto* to = pixels.getLinePointer (row * density);
        if (pixels.pixelStride == (int) sizeof (juce::PixelRGB))
            expandPackedRow (from, to, density);
        else
            for (int x = 0; x < frameWidth * density; ++x)
                *reinterpret_cast<juce::PixelRGB*> (to + x * pixels.pixelStride) = palette[from[x / density]];

        // The line below at twice the density is this one again.
        if (density == 2)
            std::memcpy (pixels.getLinePointer (row * 2 + 1), to, size_t (width * pixels.pixelStride));
    }
    return true;
}

void PaletteStrip::expandOpaqueRow (int index, int density, int x, int y, int count, juce::PixelARGB* to) const
{
    const auto* from = frameRow (index, y / density);

    if (density == 1)
    {
        for (int i = 0; i < count; ++i)
            to[i] = opaquePalette[from[x + i]];
        return;
    }

    // Twice as wide: each index gives two pixels, an odd first or last one alone.
    int i = 0;
    if (x % 2 == 1 && count > 0)
        to[i++] = opaquePalette[from[x / 2]];
    for (; i + 1 < count; i += 2)
        to[i] = to[i + 1] = opaquePalette[from[(x + i) / 2]];
    if (i < count)
        to[i] = opaquePalette[from[(x + i) / 2]];
}
