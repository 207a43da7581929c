#pragma once

#include "engine/ResidentAllocator.h"
#include "pictures/PngReading.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A film strip of palette pixels (the screen's clips) held as palette indices: one byte per pixel,
// a third of the same strip decoded to RGB. A frame is expanded only as it is drawn, and comes out
// as the very pixels the PNG decoder gives for it. The strip may be stored as drawn or as whole
// frames laid out in a grid (pictures/StoredPicture.h); either way it is held as drawn, each
// frame's rows together.
class PaletteStrip
{
public:
    // The strip stored as the palette PNG `data`, holding `frames` frames, decoded on the first
    // request and shared by every caller while any of them holds it; nothing for data that is not
    // an opaque palette PNG of that many whole frames. Message thread only.
    static std::shared_ptr<const PaletteStrip> shared (const char* data, int size, int frames);

    // Whether the strip of `data` is decoded and held now.
    static bool isHeld (const char* data);

    // The strip of `data` decoded anew, or nothing (as for shared()).
    static std::unique_ptr<PaletteStrip> decode (const char* data, int size, int frames);

    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    int getNumFrames() const noexcept { return frames; }

    // Frame `index` as RGB pixels in `frame`, each pixel `density` times as wide and high (1 or 2),
    // `frame` being made an RGB image of that size when it is not one; false, with `frame`
    // untouched, for an index outside the strip or another density. Enlarged whole like this, a
    // frame goes to a 200 % screen as it is, where enlarging it on every paint costs far more.
    bool expandFrame (int index, juce::Image& frame, int density = 1) const;

    // Pixels [x, x + count) of row `y` of frame `index` at `density` (in pixels of that density),
    // each as its colour's opaque ARGB pixel, at `to`. The caller keeps within the frame.
    void expandOpaqueRow (int index, int density, int x, int y, int count, juce::PixelARGB* to) const;

    // The bytes the strip holds, for the benchmarks.
    size_t heldBytes() const noexcept { return indices.size(); }

private:
    PaletteStrip() = default;

    // One row of a frame into RGB pixels packed three bytes apiece, `density` times as wide.
    void expandPackedRow (const uint8_t* from, uint8_t* to, int density) const;

    using Indices = std::vector<uint8_t, ResidentAllocator<uint8_t>>;
    // The frames of `grid`, laid out `columns` to a row, one below the other.
    Indices framesOneBelowAnother (const PngReading::PaletteIndices& grid, int columns) const;
    const uint8_t* frameRow (int index, int row) const;

    Indices indices; // the frames one below the other, each row `frameWidth` bytes
    int frameWidth = 0, frameHeight = 0, frames = 0;
    std::array<juce::PixelRGB, 256> palette {};
    std::array<uint32_t, 256> paletteWords {}; // each colour's three bytes first, as a PixelRGB holds them
    std::array<juce::PixelARGB, 256> opaquePalette {}; // each colour as the framework sets an ARGB pixel from it
};
