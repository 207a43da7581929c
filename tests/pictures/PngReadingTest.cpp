// The window reads its PNGs itself, row by row into the memory that keeps them; whatever the PNG's
// format, it must come out as the framework's decoder gives it, byte for byte, and a damaged one as
// nothing.

#include "pictures/StoredPicture.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

namespace
{
// Encodes a small picture with libpng in each listed format, then compares what StoredPicture
// makes of it with what the framework's loader makes of the same bytes. A Format drives one run:
// encode turns it into a PNG in memory, through appendBytes, and expectSameImage compares the two
// decoded images row by row. The expected pixels thus come from the framework, not from the values
// encode wrote. The same PNG is then cut short, and StoredPicture must give an invalid image.
struct Format
{
    const char* name;
    int colourType, bitDepth;
    bool interlaced = false;
    bool transparentEntry = false; // a tRNS chunk: alpha per palette entry, or one transparent colour
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Format; without
// it a failing parameter is printed as raw bytes.
void PrintTo (const Format& f, std::ostream* os)
{
    *os << f.name;
}

void appendBytes (png_structp png, png_bytep data, size_t length)
{
    // The vector handed to png_set_write_fn; libpng calls here many times per picture, so each
    // piece is appended.
    auto& out = *static_cast<std::vector<char>*> (png_get_io_ptr (png));
    out.insert (out.end(), data, data + length);
}

int channelsOf (int colourType)
{
    switch (colourType)
    {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        default: return 4;
    }
}

// A 37 x 23 picture of every sample value the bit depth allows, in turn, packed as PNG packs it.
std::vector<char> encode (const Format& f)
{
    constexpr int width = 37, height = 23;
    std::vector<char> out;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);
    png_set_write_fn (png, &out, appendBytes, nullptr);
    png_set_IHDR (png, info, width, height, f.bitDepth, f.colourType,
                  f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                  PNG_FILTER_TYPE_DEFAULT);

    std::vector<png_color> palette (size_t (1) << f.bitDepth);
    std::vector<png_byte> alphas (palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
    {
        // The casts wrap modulo 256: entry 10 is red 114, green 145, blue 53, with alpha 18. As 37
        // is odd, no two entries share a red, so a wrong index shows.
        palette[i] = { png_byte (i * 37), png_byte (255 - i * 11), png_byte (i * 5 + 3) };
        alphas[i] = png_byte (i * 53);
    }
    // The fields are index, red, green, blue and grey. For RGB libpng writes the colour 3, 3, 3
    // from here; for a palette it writes the alphas instead.
    png_color_16 transparent { 0, 3, 3, 3, 3 };
    if (f.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE (png, info, palette.data(), (int) palette.size());
    if (f.transparentEntry)
        png_set_tRNS (png, info, alphas.data(), (int) alphas.size(), &transparent);
    png_write_info (png, info);

    const int samples = width * channelsOf (f.colourType);
    const int maximum = (1 << f.bitDepth) - 1;
    // Rounded up to whole bytes: 37 samples of 4 bits are 148 bits, so 19 bytes with the last half
    // used.
    const size_t rowBytes = (size_t (samples) * f.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> rows (height, std::vector<png_byte> (rowBytes));
    for (int y = 0; y < height; ++y)
        for (int s = 0; s < samples; ++s)
        {
            // 7 has no factor in common with a power of two, so no value repeats before all have
            // come up; at 2 bits the samples run 0, 3, 2, 1.
            const int value = (y * samples + s) * 7 % (maximum + 1);
            auto& row = rows[(size_t) y];
            if (f.bitDepth == 16)
            {
                // PNG stores 16-bit samples high byte first: 300 becomes 1, 44.
                row[size_t (2 * s)] = png_byte (value >> 8);
                row[size_t (2 * s + 1)] = png_byte (value);
            }
            else
            {
                const int bit = s * f.bitDepth;
                // The leftmost sample takes the highest bits: at 2 bits, sample 5 starts at bit
                // 10, so it goes into byte 1 shifted left by 4. The OR relies on the rows starting
                // zeroed.
                row[size_t (bit / 8)] |= png_byte (value << (8 - f.bitDepth - bit % 8));
            }
        }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back (row.data());
    // Takes the whole picture at once because interlacing passes over the rows several times;
    // libpng runs those passes itself.
    png_write_image (png, pointers.data());
    // Adds the closing IEND chunk of 12 bytes, so the test's cut of 13 also takes the last byte of
    // the image data chunk before it.
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return out;
}

void expectSameImage (const juce::Image& ours, const juce::Image& framework)
{
    // Two invalid images count as equal, so the caller has to make sure the framework's is valid.
    ASSERT_EQ (ours.isValid(), framework.isValid());
    if (! framework.isValid())
        return;
    ASSERT_EQ (ours.getFormat(), framework.getFormat());
    ASSERT_EQ (ours.getBounds(), framework.getBounds());
    const juce::Image::BitmapData a (ours, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (framework, juce::Image::BitmapData::readOnly);
    // Only the bytes that hold pixels are compared, since padding at a line's end may differ.
    for (int y = 0; y < framework.getHeight(); ++y)
        ASSERT_EQ (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), size_t (a.pixelStride * a.width)), 0)
            << "row " << y;
}

const Format formats[] = {
    { "RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8 },
    { "RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16 },
    { "RGB 8", PNG_COLOR_TYPE_RGB, 8 },
    { "RGB 8 with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true },
    { "grey 2", PNG_COLOR_TYPE_GRAY, 2 },
    { "grey 8", PNG_COLOR_TYPE_GRAY, 8 },
    { "grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8 },
    { "palette 4", PNG_COLOR_TYPE_PALETTE, 4 },
    { "palette 8 with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true },
    { "RGBA 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true },
};

class PngReadingFormat : public testing::TestWithParam<Format>
{
};
} // namespace

TEST_P (PngReadingFormat, ComesOutAsTheFrameworksDecoderGivesIt)
{
    const auto png = encode (GetParam());
    const auto framework = juce::ImageFileFormat::loadFrom (png.data(), png.size());
    ASSERT_TRUE (framework.isValid());
    expectSameImage (StoredPicture::decode (png.data(), (int) png.size(), {}), framework);

    // Cut short it is nothing, where the framework's decoder (built on the system's libpng) crashes.
    for (const auto kept : { png.size() / 2, png.size() - 13 })
        EXPECT_FALSE (StoredPicture::decode (png.data(), (int) kept, {}).isValid()) << kept << " bytes";
}

// Runs the test once per entry of the array, so a new format needs only a new entry there.
INSTANTIATE_TEST_SUITE_P (EveryFormat, PngReadingFormat, testing::ValuesIn (formats));
