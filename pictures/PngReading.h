#pragma once

#include "engine/ResidentAllocator.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The window's own PNG reading, with libpng, from the embedded data straight into the memory that
// keeps the pixels: no whole-picture buffer in between, and no page of the kept memory faulted in
// one at a time. Damaged data is an expected input here, answered by nothing and printing nothing.
namespace PngReading
{
// Far beyond any picture of the window (the largest strip has 5.6 million pixels), and small
// enough that no damaged header asks for gigabytes.
constexpr uint32_t largestDimension = 1 << 15;
constexpr size_t largestPixelCount = size_t (1) << 26;

struct Header
{
    int width = 0, height = 0;
    bool hasAlpha = false; // an alpha channel or a transparent colour: decoded as ARGB, else RGB
};

// Reads a PNG the way the framework's decoder reads it, each row as 8-bit RGBA (alpha 0xff where
// the PNG has none): `start` is told the header and may refuse it, then `row` gets each row in turn.
// False, after no row or only some, for data that is no PNG or is damaged, and for a picture larger
// than the limits above.
bool readRgbaRows (const char* data, int size, const std::function<bool (const Header&)>& start,
                   const std::function<void (int y, const uint8_t* rgba)>& row);

// One RGBA row of `count` pixels into the line of `image` at `line`, from pixel `x` on, as the
// framework's decoder converts it: premultiplied ARGB, or RGB without alpha.
void convertRow (const uint8_t* rgba, int count, juce::Image::BitmapData& image, int x, int line);

// Maps every page of the image's pixels now, in one call, instead of a fault for each page as it
// is first written.
void makeResident (juce::Image& image);

struct PaletteIndices
{
    std::vector<uint8_t, ResidentAllocator<uint8_t>> bytes; // one per pixel, rows one after another
    int width = 0, height = 0;
    std::array<juce::PixelRGB, 256> palette {}; // entries past the PNG's own stay black, as libpng expands them
};

// Reads an opaque 8-bit-or-less palette PNG as one palette index per pixel; false for anything else.
bool readPaletteIndices (const char* data, int size, PaletteIndices& out);
} // namespace PngReading
