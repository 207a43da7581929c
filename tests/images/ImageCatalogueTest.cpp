// The embedded pictures: every file the editor draws is compiled in under its resource name,
// decodes from the form it is stored in, and has the size, pixel format and frame layout the
// drawing code relies on; every one but the screen's clips has a twin of twice the width and
// height that shows the same design; and the art keeps the promises the controls make (knobs turn
// from minimum to maximum, lit keys look lit, the help sheet leaves the controls visible, loops
// close, cut-outs match the panel).

#include "pictures/StoredPicture.h"
#include "pictures/WindowPictures.h"
#include "tests/support/TestNames.h"

#include <BinaryData.h>
#include <BinaryData2x.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
// How a picture's PNG stream is expected to store its pixels. The tests turn it into a PNG colour
// type with expectedColourType, and rgba is the one value whose decoded picture must carry an
// alpha channel.
enum class Format
{
    rgba,
    rgb,
    palette
};

// One expected picture. Width and height describe the decoded strip as a whole, with its frames
// stacked from top to bottom, so "knob_mode1.png" with 11102 rows and 91 frames has frames of 122
// rows.
struct CatalogueRow
{
    const char* file;
    int width, height, frames;
    Format format;
    // How far the twin at twice the density, box-averaged back to panel density, may stray from
    // the picture: the mean absolute difference of premultiplied RGBA in [0, 1]. The values measured
    // with a fifth more as margin: the other state of a control lies well above, and so does a
    // picture drawn from another seed wherever the seed shapes what is seen (the panel, the
    // overlays, the read-out, most plates). The screen's clips have no twin.
    std::optional<float> twinDifference;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the file name in its
// messages; without it a failing row would show up as raw bytes.
void PrintTo (const CatalogueRow& c, std::ostream* os)
{
    *os << c.file;
}

// The table is both the parameter list of CatalogueRowTest and the reference for how many
// resources may be embedded. An added picture therefore needs a row here, and a row without a twin
// difference demands that no twin is embedded.
const CatalogueRow catalogue[] = {
    { "background.png", 593, 610, 1, Format::rgba, 0.0027f },
    { "max_size_disabled.png", 65, 90, 1, Format::rgba, 0.0065f },
    { "threshlight_off.png", 81, 68, 1, Format::rgb, 0.0086f },
    { "threshlight_on.png", 81, 68, 1, Format::rgb, 0.0082f },
    { "threshlight_on_triggered.png", 81, 68, 1, Format::rgba, 0.0080f },
    { "fuckoff_invalid.png", 114, 65, 1, Format::rgba, 0.0040f },
    { "btn_all_up.png", 223, 110, 1, Format::rgba, 0.0027f },
    { "btn_all_down.png", 223, 110, 1, Format::rgba, 0.0038f },
    { "btn_alt_up.png", 224, 108, 1, Format::rgba, 0.0030f },
    { "btn_alt_down.png", 224, 108, 1, Format::rgba, 0.0043f },
    { "btn_chs_up.png", 224, 106, 1, Format::rgba, 0.0024f },
    { "btn_chs_down.png", 224, 106, 1, Format::rgba, 0.0034f },
    { "btn_grn_up.png", 229, 104, 1, Format::rgba, 0.0024f },
    { "btn_grn_down.png", 229, 104, 1, Format::rgba, 0.0030f },
    { "btn_bte_up.png", 229, 106, 1, Format::rgba, 0.0027f },
    { "btn_bte_down.png", 229, 106, 1, Format::rgba, 0.0036f },
    { "btn_amp_up.png", 231, 108, 1, Format::rgba, 0.0026f },
    { "btn_amp_down.png", 231, 108, 1, Format::rgba, 0.0035f },
    { "maxsize_small_off.png", 58, 43, 1, Format::rgba, 0.0020f },
    { "maxsize_small_on.png", 58, 43, 1, Format::rgba, 0.0045f },
    { "maxsize_medium_off.png", 53, 42, 1, Format::rgba, 0.0020f },
    { "maxsize_medium_on.png", 53, 42, 1, Format::rgba, 0.0046f },
    { "maxsize_large_off.png", 55, 43, 1, Format::rgba, 0.0023f },
    { "maxsize_large_on.png", 55, 43, 1, Format::rgba, 0.0047f },
    { "latency_off.png", 88, 32, 1, Format::rgba, 0.0068f },
    { "latency_on.png", 88, 32, 1, Format::rgba, 0.0065f },
    { "stuckmode_up.png", 40, 58, 1, Format::rgba, 0.0040f },
    { "stuckmode_down.png", 40, 58, 1, Format::rgba, 0.0090f },
    { "help_btn_off.png", 37, 35, 1, Format::rgba, 0.0056f },
    { "help_btn_on.png", 37, 35, 1, Format::rgba, 0.0051f },
    { "knob_mode1.png", 123, 11102, 91, Format::rgba, 0.0061f },
    { "knob_mode2.png", 123, 11102, 91, Format::rgba, 0.0073f },
    { "knob_mode3.png", 123, 11102, 91, Format::rgba, 0.0067f },
    { "smallknob_on.png", 50, 4550, 91, Format::rgba, 0.0076f },
    { "smallknob_off.png", 50, 4550, 91, Format::rgba, 0.0073f },
    { "mixknob.png", 41, 3731, 91, Format::rgba, 0.0110f },
    { "readout.png", 65, 320, 20, Format::rgba, 0.0107f },
    { "grn-all-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "grn-alt-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "grn-chs-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "bte-all-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "bte-alt-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "bte-chs-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "amp-all-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "amp-alt-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "amp-chs-50frms-216x517-min.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "swap.png", 216, 25850, 50, Format::palette, std::nullopt },
    { "mix_overlay.png", 214, 515, 1, Format::rgba, 0.0028f },
    { "latency_overlay.png", 214, 148, 1, Format::rgba, 0.0076f },
    { "help_overlay.png", 593, 610, 1, Format::rgba, 0.0028f },
    { "help_overlay_beats.png", 593, 610, 1, Format::rgba, 0.0027f },
};

// The resource naming rule of the embedding step: hyphens dropped, the extension's dot an
// underscore ("amp-all-50frms-216x517-min.png" -> "ampall50frms216x517min_png").
std::string resourceNameFor (const std::string& file)
{
    std::string name;
    // Position of the last dot only. A name without a dot gives npos, which the index below never
    // equals, so nothing is replaced.
    const auto dot = file.rfind ('.');
    for (size_t i = 0; i < file.size(); ++i)
    {
        if (file[i] == '-')
            continue;
        name += (i == dot) ? '_' : file[i];
    }
    return name;
}

// A view of embedded bytes that owns nothing. A null data pointer means that the lookup found no
// such resource.
struct Resource
{
    const char* data = nullptr;
    int size = 0;
};

// Where a file is embedded: BinaryData, or BinaryData2x for its twin at twice the density.
using ResourceLookup = const char* (*) (const char*, int&);

Resource resourceFor (const char* file, ResourceLookup lookup = BinaryData::getNamedResource)
{
    Resource r;
    // The lookup writes the byte count into r.size through its reference parameter. The temporary
    // name lives until the end of this statement, long enough for the call.
    r.data = lookup (resourceNameFor (file).c_str(), r.size);
    return r;
}

Resource twinFor (const char* file)
{
    // The twin goes by the same resource name as the picture; only the namespace that is searched
    // differs.
    return resourceFor (file, BinaryData2x::getNamedResource);
}

// Goes through the window's own decoder, not a plain PNG reader, because a picture may be stored
// in another form than it is drawn in. Tests of the stored stream itself use readPng instead.
juce::Image decode (const Resource& r)
{
    return WindowPictures::decoded (r.data, r.size);
}

juce::Image load (const char* file)
{
    return decode (resourceFor (file));
}

juce::Image loadTwin (const char* file)
{
    return decode (twinFor (file));
}

const CatalogueRow& rowOf (const char* file)
{
    // The result is dereferenced at once, so the name must be one from the catalogue. The
    // comparison makes a std::string because comparing two char pointers would compare addresses,
    // not text.
    return *std::find_if (std::begin (catalogue), std::end (catalogue),
                          [=] (const auto& row) { return std::string (row.file) == file; });
}

// What the PNG stream itself declares, read from its chunks.
struct PngFacts
{
    // Set when the walk through the chunks reaches IEND after a header with a positive width. A
    // stream that is cut short before that leaves it false.
    bool valid = false;
    int width = 0, height = 0, bitDepth = 0, colourType = -1, paletteEntries = 0;
    bool hasTransparencyChunk = false;
};

uint32_t bigEndian (const unsigned char* p)
{
    // PNG stores its integers with the most significant byte first. Each byte is widened to
    // uint32_t before the shift, since a byte of 128 or more shifted by 24 would not fit a signed
    // int. The bytes 0, 0, 2, 81 give 2 * 256 + 81 = 593.
    return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]);
}

PngFacts readPng (const Resource& r)
{
    static const unsigned char signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
    PngFacts facts;
    const auto* bytes = reinterpret_cast<const unsigned char*> (r.data);
    // 33 bytes are the least that holds the signature (8) and a whole IHDR chunk: 4 for the
    // length, 4 for the type, 13 for the body and 4 for the checksum.
    if (r.data == nullptr || r.size < 33 || ! std::equal (signature, signature + 8, bytes))
        return facts;

    // A chunk takes 12 bytes besides its body, so the walk goes on only while at least that many
    // are left; the length and type can then be read without running past the end.
    for (size_t pos = 8; pos + 12 <= size_t (r.size);)
    {
        const auto length = bigEndian (bytes + pos);
        const std::string type (reinterpret_cast<const char*> (bytes + pos + 4), 4);
        const auto* body = bytes + pos + 8;
        // The length comes from the data, so it is compared with what is left before the body is
        // used. A chunk that claims more ends the walk with the facts gathered so far.
        if (pos + 12 + length > size_t (r.size))
            return facts;
        // IHDR holds the size in bytes 0 to 7, then bit depth and colour type in one byte each.
        // PLTE has three bytes per colour, so a body of 768 bytes means 256 entries.
        if (type == "IHDR")
        {
            facts.width = int (bigEndian (body));
            facts.height = int (bigEndian (body + 4));
            facts.bitDepth = body[8];
            facts.colourType = body[9];
        }
        else if (type == "PLTE")
            facts.paletteEntries = int (length / 3);
        else if (type == "tRNS")
            facts.hasTransparencyChunk = true;
        else if (type == "IEND")
            facts.valid = facts.width > 0;
        // Steps over length, type, body and checksum. After the signature the 13-byte IHDR body
        // moves the position from 8 to 8 + 12 + 13 = 33.
        pos += 12 + length;
    }
    return facts;
}

int expectedColourType (Format f)
{
    switch (f)
    {
        // In the PNG standard colour type 6 is truecolour with alpha, 2 is truecolour without it,
        // and 3 is an index into a palette.
        case Format::rgba: return 6;
        case Format::rgb: return 2;
        case Format::palette: return 3;
    }
    // Reached only by a value that is none of the enumerators. PNG has no negative colour type, so
    // it matches no real stream.
    return -1;
}

float luma (juce::Colour c)
{
    // The weights are those of Rec. 709 and add up to 1, so opaque white gives 1 and white at half
    // alpha gives 0.5. A fully transparent pixel gives 0 whatever colour it hides.
    return (0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue()) * c.getFloatAlpha();
}

// Alpha-weighted luminance of a region, one float per pixel, row by row.
std::vector<float> lumaPlane (const juce::Image& image, juce::Rectangle<int> area)
{
    // The area must lie inside the image, as the loops below do not clip it. Rows are the outer
    // loop, so the pixel at column x and row y of the area ends up at index y * width + x;
    // pointerAngleDegrees relies on that order.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    std::vector<float> plane;
    plane.reserve (size_t (area.getWidth() * area.getHeight()));
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            plane.push_back (luma (pixels.getPixelColour (x, y)));
    return plane;
}

std::vector<float> framePlane (const juce::Image& strip, int frames, int index)
{
    // The division has no remainder for a catalogued strip, which
    // DecodesWithTheCataloguedSizeAndFrames checks. For "readout.png" a frame is 320 / 20 = 16
    // rows high, so index 3 covers rows 48 to 63.
    const int h = strip.getHeight() / frames;
    return lumaPlane (strip, { 0, index * h, strip.getWidth(), h });
}

float meanAbsDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // The first plane sets both the loop's length and the divisor, so the planes must be equally
    // large and not empty. The sum is kept in double so that many small differences do not get
    // lost in rounding.
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs (a[i] - b[i]);
    return float (sum / double (a.size()));
}

// A twin averaged over each 2 x 2 block against the picture: the mean absolute difference of
// premultiplied RGBA in [0, 1], since what the window shows of a pixel is its colour times alpha.
float differenceFromTwin (const juce::Image& picture, const juce::Image& twin)
{
    // The twin must be at least twice as wide and high as the picture, because four of its pixels
    // are read for each one here. HasATwinAtTwiceTheDensityUnlessAClip asserts the exact size
    // before it calls this.
    const juce::Image::BitmapData a (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (twin, juce::Image::BitmapData::readOnly);
    // getPixelColour gives the colour without alpha applied, so it is multiplied back in.
    // Otherwise the colour hidden in clear pixels would count, and averaging would go wrong at
    // soft edges: two opaque white and two clear pixels must average to 0.5 in all four channels,
    // the same as one white pixel at half alpha.
    const auto channels = [] (juce::Colour c) {
        const float alpha = c.getFloatAlpha();
        return std::array<float, 4> { c.getFloatRed() * alpha, c.getFloatGreen() * alpha, c.getFloatBlue() * alpha,
                                      alpha };
    };
    double sum = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            std::array<float, 4> averaged {};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                {
                    const auto dense = channels (b.getPixelColour (2 * x + dx, 2 * y + dy));
                    // Each of the four dense pixels adds a quarter, so the sum is their average
                    // and stays in [0, 1].
                    for (size_t c = 0; c < 4; ++c)
                        averaged[c] += dense[c] / 4.0f;
                }
            const auto single = channels (a.getPixelColour (x, y));
            for (size_t c = 0; c < 4; ++c)
                sum += std::abs (averaged[c] - single[c]);
        }
    // Divided by the four channels as well as by the pixels, so a picture that is off by 1 in a
    // single channel everywhere gives 0.25. Starting with 4.0 makes the whole product a double.
    return float (sum / (4.0 * picture.getWidth() * picture.getHeight()));
}

float mean (const std::vector<float>& a)
{
    // The plane must not be empty, since its size is the divisor.
    double sum = 0;
    for (auto v : a)
        sum += v;
    return float (sum / double (a.size()));
}

std::string testNameFor (const std::string& file)
{
    // GoogleTest wants parameter names that are unique and made of letters, digits and
    // underscores, which a raw file name with hyphens and a dot is not.
    return asTestName (resourceNameFor (file));
}

//==============================================================================
class CatalogueRowTest : public testing::TestWithParam<CatalogueRow>
{
};

TEST_P (CatalogueRowTest, IsEmbeddedUnderItsResourceName)
{
    const auto& row = GetParam();
    const auto r = resourceFor (row.file);
    // Fatal, because the checks after it make no sense for a resource that was not found.
    ASSERT_NE (r.data, nullptr) << resourceNameFor (row.file);
    EXPECT_GT (r.size, 0);
    // The way back from resource name to file name must lead to this very file. Dropping hyphens
    // can make two names collide: "a-b.png" and "ab.png" would both become "ab_png".
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (resourceNameFor (row.file).c_str()), row.file);
}

TEST_P (CatalogueRowTest, DecodesWithTheCataloguedSizeAndFrames)
{
    const auto& row = GetParam();
    const auto image = load (row.file);
    ASSERT_TRUE (image.isValid()) << row.file;
    EXPECT_EQ (image.getWidth(), row.width);
    EXPECT_EQ (image.getHeight(), row.height);
    // framePlane divides the height by the number of frames; a remainder would shift each later
    // frame a little further from its true place.
    EXPECT_EQ (image.getHeight() % row.frames, 0) << "frames must stack without leftover rows";
}

TEST_P (CatalogueRowTest, HasTheCataloguedPixelFormat)
{
    const auto& row = GetParam();
    // Looks at the stored stream, not the decoded image, since decoding would hide whether the
    // file was a palette or a truecolour picture.
    const auto facts = readPng (resourceFor (row.file));
    ASSERT_TRUE (facts.valid) << row.file;
    EXPECT_EQ (facts.colourType, expectedColourType (row.format));
    EXPECT_EQ (facts.bitDepth, 8);
    // A picture stored otherwise than drawn (pictures/StoredPicture.h) declares the strip it rebuilds.
    const auto r = resourceFor (row.file);
    // The form decides which size the header can be held to. For a picture stored as drawn the PNG
    // header has the catalogued size; in another form the header describes the stored arrangement,
    // and the size comes from the layout's strip bounds.
    const auto layout = StoredPicture::layoutOf (r.data, r.size);
    ASSERT_NE (layout.form, StoredPicture::Form::damaged) << row.file;
    const auto declared = layout.form == StoredPicture::Form::asDrawn ? juce::Rectangle<int> (facts.width, facts.height)
                                                                      : layout.stripBounds();
    EXPECT_EQ (declared.getWidth(), row.width);
    EXPECT_EQ (declared.getHeight(), row.height);
    // Checked on the decoded image: rgb and palette pictures must come out without an alpha
    // channel, rgba ones with it.
    EXPECT_EQ (load (row.file).hasAlphaChannel(), row.format == Format::rgba);

    // An 8-bit index can address at most 256 colours. A tRNS chunk would give palette entries an
    // alpha, which goes against the clips being opaque.
    if (row.format == Format::palette)
    {
        EXPECT_GT (facts.paletteEntries, 1);
        EXPECT_LE (facts.paletteEntries, 256);
        EXPECT_FALSE (facts.hasTransparencyChunk);
    }
}

// Screens scaled above 100 % draw the twin in the picture's place, so it must fit the same
// rectangle at twice the density, in the same pixel format, and show the same design.
TEST_P (CatalogueRowTest, HasATwinAtTwiceTheDensityUnlessAClip)
{
    const auto& row = GetParam();
    const auto twin = twinFor (row.file);
    // Rows without a bound pass when there is no twin and end here, so the bound can be
    // dereferenced further down.
    if (! row.twinDifference.has_value())
    {
        EXPECT_EQ (twin.data, nullptr) << "the screen enlarges its clips itself";
        return;
    }

    const auto dense = loadTwin (row.file);
    ASSERT_TRUE (dense.isValid()) << row.file;
    // Fatal like the height below it, because differenceFromTwin reads the twin at up to 2 * width
    // - 1 and 2 * height - 1 without checking.
    ASSERT_EQ (dense.getWidth(), 2 * row.width);
    ASSERT_EQ (dense.getHeight(), 2 * row.height);
    EXPECT_EQ (readPng (twin).colourType, expectedColourType (row.format));

    const auto difference = differenceFromTwin (load (row.file), dense);
    // Puts the measured value into the test report even when the test passes, so the bounds in the
    // catalogue can be compared with it or set anew after the art changes.
    RecordProperty ("twin_difference", std::to_string (difference));
    EXPECT_LE (difference, *row.twinDifference);
}

INSTANTIATE_TEST_SUITE_P (EveryPicture, CatalogueRowTest, testing::ValuesIn (catalogue),
                          [] (const testing::TestParamInfo<CatalogueRow>& info) {
                              return testNameFor (info.param.file);
                          });

TEST (ImageCatalogue, EmbedsNothingBeyondTheCatalogue)
{
    // The row tests prove that each catalogued file is embedded; equal counts then leave no room
    // for a resource without a row. The twins are counted separately, leaving out the rows that
    // have none.
    EXPECT_EQ (BinaryData::namedResourceListSize, int (std::size (catalogue)));
    EXPECT_EQ (BinaryData2x::namedResourceListSize,
               std::count_if (std::begin (catalogue), std::end (catalogue),
                              [] (const auto& row) { return row.twinDifference.has_value(); }));
}

//==============================================================================
// Knobs: the pointer is found where a frame is brighter than the average of all frames; its
// direction, measured clockwise from 12 o'clock, must follow the frame index through 270
// degrees, from the minimum at the lower left to the maximum at the lower right.
float pointerAngleDegrees (const std::vector<std::vector<float>>& frames, int index, int width)
{
    const auto& frame = frames[size_t (index)];
    // What stays the same in all frames, such as the knob's body, has the same value in the
    // average and cancels out below. The moving pointer is what remains.
    std::vector<float> average (frame.size(), 0.0f);
    for (const auto& f : frames)
        for (size_t i = 0; i < f.size(); ++i)
            average[i] += f[i] / float (frames.size());

    const int height = int (frame.size()) / width;
    double total = 0, sumX = 0, sumY = 0;
    for (size_t i = 0; i < frame.size(); ++i)
    {
        // Clamped at zero because places the pointer crosses in other frames are darker here than
        // the average; counted as negative weights they would pull the centre of brightness away
        // from the pointer.
        const double excess = std::max (0.0f, frame[i] - average[i]);
        total += excess;
        // Index modulo width is the column and index divided by width the row. The half moves to
        // the pixel's centre: with a width of 123, column 61 gives 61 + 0.5 - 61.5 = 0, exactly on
        // the axis.
        sumX += excess * (double (i % size_t (width)) + 0.5 - width / 2.0);
        sumY += excess * (double (i / size_t (width)) + 0.5 - height / 2.0);
    }
    // Image rows grow downwards, hence the minus; passing x first makes 0 point straight up and
    // positive angles run clockwise. A pointer to the right gives 90, one to the lower left (-1,
    // 1) gives -135. If nothing is brighter than the average, 0 / 0 gives NaN, which fails the
    // comparisons of the tests.
    return float (std::atan2 (sumX / total, -sumY / total) * 180.0 / juce::MathConstants<double>::pi);
}

class KnobStripTest : public testing::TestWithParam<const char*>
{
protected:
    // 91 frames make 90 steps, so a sweep of 270 degrees moves 3 degrees per frame.
    static constexpr int frameCount = 91;

    std::vector<std::vector<float>> frames() const
    {
        // Decodes the strip once and cuts it into brightness planes, which all the knob tests work
        // on.
        const auto strip = load (GetParam());
        std::vector<std::vector<float>> result;
        for (int i = 0; i < frameCount; ++i)
            result.push_back (framePlane (strip, frameCount, i));
        return result;
    }
};

TEST_P (KnobStripTest, PointerSweepsFromMinimumToMaximum)
{
    const auto all = frames();
    const int width = load (GetParam()).getWidth();
    // Frame i should point to -135 + 3 * i degrees, so frame 45 is the upright middle and frame 90
    // the maximum. The 8 degrees of leeway allow for light and shading that shift the centre of
    // brightness.
    EXPECT_NEAR (pointerAngleDegrees (all, 0, width), -135.0f, 8.0f);
    EXPECT_NEAR (pointerAngleDegrees (all, 45, width), 0.0f, 8.0f);
    EXPECT_NEAR (pointerAngleDegrees (all, 90, width), 135.0f, 8.0f);
}

TEST_P (KnobStripTest, TurnsInSmallEvenSteps)
{
    const auto all = frames();
    const int width = load (GetParam()).getWidth();
    // Plain subtraction of neighbouring angles works because the sweep stays between about -135
    // and 135 and so never crosses the jump of atan2 at 180.
    float previous = pointerAngleDegrees (all, 0, width);
    for (int i = 1; i < frameCount; ++i)
    {
        const float angle = pointerAngleDegrees (all, i, width);
        // The nominal step is 3 degrees. The lower bound catches a repeated or reversed frame, the
        // upper one a skipped frame, which would step by about 6.
        EXPECT_GT (angle - previous, 0.5f) << "frame " << i << " does not move on";
        EXPECT_LT (angle - previous, 6.0f) << "frame " << i << " jumps";
        previous = angle;
    }
}

TEST_P (KnobStripTest, MinimumAndMaximumFramesDiffer)
{
    const auto all = frames();
    EXPECT_GT (meanAbsDifference (all[0], all[90]), 0.005f);
}

INSTANTIATE_TEST_SUITE_P (EveryKnob, KnobStripTest,
                          testing::Values ("knob_mode1.png", "knob_mode2.png", "knob_mode3.png", "smallknob_on.png",
                                           "smallknob_off.png", "mixknob.png"),
                          [] (const testing::TestParamInfo<const char*>& info) { return testNameFor (info.param); });

//==============================================================================
// Screen clips loop: going from the last frame back to the first is no bigger a change than
// the largest step between neighbouring frames inside the clip.
class ScreenClipTest : public testing::TestWithParam<const char*>
{
};

TEST_P (ScreenClipTest, LoopsWithoutAJump)
{
    const auto strip = load (GetParam());
    ASSERT_TRUE (strip.isValid());
    std::vector<std::vector<float>> frames;
    // Each clip has 50 frames of 25850 / 50 = 517 rows.
    for (int i = 0; i < 50; ++i)
        frames.push_back (framePlane (strip, 50, i));

    float largestStep = 0.0f;
    // Written as i + 1 < size because the size is unsigned, and subtracting 1 from an empty list's
    // size would wrap round to a huge number.
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        largestStep = std::max (largestStep, meanAbsDifference (frames[i], frames[i + 1]));
    // A still clip would pass the loop check below with 0 <= 0, so movement is required first.
    EXPECT_GT (largestStep, 0.0f) << "the clip does not move";
    // The wrap may exceed the largest inner step by 30 %: if that step is 0.010, going from the
    // last frame to the first may change the picture by up to 0.013.
    EXPECT_LE (meanAbsDifference (frames.back(), frames.front()), 1.3f * largestStep);
}

INSTANTIATE_TEST_SUITE_P (EveryClip, ScreenClipTest,
                          testing::Values ("grn-all-50frms-216x517-min.png", "grn-alt-50frms-216x517-min.png",
                                           "grn-chs-50frms-216x517-min.png", "bte-all-50frms-216x517-min.png",
                                           "bte-alt-50frms-216x517-min.png", "bte-chs-50frms-216x517-min.png",
                                           "amp-all-50frms-216x517-min.png", "amp-alt-50frms-216x517-min.png",
                                           "amp-chs-50frms-216x517-min.png"),
                          [] (const testing::TestParamInfo<const char*>& info) { return testNameFor (info.param); });

//==============================================================================
// Two-state controls: the "on" picture must be told apart from the "off" one at a glance.
enum class Contrast
{
    onIsBrighter,
    onIsDarker
};

struct ButtonPair
{
    const char* off;
    const char* on;
    Contrast contrast;
};

void PrintTo (const ButtonPair& c, std::ostream* os)
{
    *os << c.off << " and " << c.on;
}

class ButtonPairTest : public testing::TestWithParam<ButtonPair>
{
};

TEST_P (ButtonPairTest, OnStateStandsOut)
{
    const auto& pair = GetParam();
    const auto off = load (pair.off), on = load (pair.on);
    // Fatal, because the two means can be compared only when they are taken over areas of the same
    // size.
    ASSERT_EQ (off.getBounds(), on.getBounds());
    const float offLevel = mean (lumaPlane (off, off.getBounds()));
    const float onLevel = mean (lumaPlane (on, on.getBounds()));
    if (pair.contrast == Contrast::onIsBrighter)
    {
        // The two bounds are reciprocal, so either direction asks for the same ratio. With an off
        // level of 0.20, a brighter on state must exceed 0.25 and a darker one must stay below
        // 0.16.
        EXPECT_GT (onLevel, offLevel * 1.25f);
    }
    else
    {
        EXPECT_LT (onLevel, offLevel * 0.8f);
    }
}

// The twins' bounds are tight enough to tell a control's states apart: a twin swapped for the
// other state's would be caught.
TEST_P (ButtonPairTest, TwinOfTheOtherStateFallsOutsideTheBound)
{
    const auto& pair = GetParam();
    // Runs both ways, each against the bound of the picture under test, as the two states have
    // their own: "maxsize_small_off.png" allows 0.0020 and "maxsize_small_on.png" 0.0045. All
    // files in the pairs have a twin, so the bound is there to dereference.
    for (const auto& [picture, other] : { std::pair (pair.off, pair.on), std::pair (pair.on, pair.off) })
        EXPECT_GT (differenceFromTwin (load (picture), loadTwin (other)), *rowOf (picture).twinDifference)
            << picture << " against the twin of " << other;
}

// Tests are named after the "on" picture, so no two pairs may share one.
INSTANTIATE_TEST_SUITE_P (
    EveryLitControl, ButtonPairTest,
    testing::Values (ButtonPair { "btn_all_up.png", "btn_all_down.png", Contrast::onIsBrighter },
                     ButtonPair { "btn_alt_up.png", "btn_alt_down.png", Contrast::onIsBrighter },
                     ButtonPair { "btn_chs_up.png", "btn_chs_down.png", Contrast::onIsBrighter },
                     ButtonPair { "btn_grn_up.png", "btn_grn_down.png", Contrast::onIsBrighter },
                     ButtonPair { "btn_bte_up.png", "btn_bte_down.png", Contrast::onIsBrighter },
                     ButtonPair { "btn_amp_up.png", "btn_amp_down.png", Contrast::onIsBrighter },
                     ButtonPair { "maxsize_small_off.png", "maxsize_small_on.png", Contrast::onIsBrighter },
                     ButtonPair { "maxsize_medium_off.png", "maxsize_medium_on.png", Contrast::onIsBrighter },
                     ButtonPair { "maxsize_large_off.png", "maxsize_large_on.png", Contrast::onIsBrighter },
                     ButtonPair { "stuckmode_up.png", "stuckmode_down.png", Contrast::onIsBrighter },
                     ButtonPair { "threshlight_off.png", "threshlight_on_triggered.png", Contrast::onIsBrighter },
                     ButtonPair { "help_btn_off.png", "help_btn_on.png", Contrast::onIsDarker }),
    [] (const testing::TestParamInfo<ButtonPair>& info) { return testNameFor (info.param.on); });

float opaqueShareOfRows (const juce::Image& image, int top, int bottom)
{
    // Weighs pixels by alpha, so soft edges count in part and the clear surroundings not at all.
    // The bottom row is exclusive. A fully clear image gives 0 / 0, a NaN that fails the checks
    // made with it.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double inside = 0, total = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double a = pixels.getPixelColour (x, y).getFloatAlpha();
            total += a;
            inside += (y >= top && y < bottom) ? a : 0.0;
        }
    return float (inside / total);
}

TEST (ImageCatalogue, StuckKeySitsLowWhenUpAndHighWhenDown)
{
    const auto up = load ("stuckmode_up.png"), down = load ("stuckmode_down.png");
    // The picture is 58 rows high, so the halves are rows 0 to 28 and 29 to 57. At least nine
    // tenths of the visible key must lie in the half that belongs to its state.
    const int half = up.getHeight() / 2;
    EXPECT_GT (opaqueShareOfRows (up, half, up.getHeight()), 0.9f);
    EXPECT_GT (opaqueShareOfRows (down, 0, half), 0.9f);
}

TEST (ImageCatalogue, TimeAlignRockerChangesPosition)
{
    const auto off = load ("latency_off.png"), on = load ("latency_on.png");
    // Asks only that the two pictures differ, not which is brighter, since the rocker shows its
    // state by position; that is why this pair is not among the ButtonPairTest values.
    EXPECT_GT (meanAbsDifference (lumaPlane (off, off.getBounds()), lumaPlane (on, on.getBounds())), 0.01f);
}

TEST (ImageCatalogue, TriggerLightGrowsBrighterWithEachState)
{
    // Mean brightness over the whole picture, so the lamp's change has to show through the
    // unchanged surroundings.
    const auto level = [] (const char* file) {
        const auto i = load (file);
        return mean (lumaPlane (i, i.getBounds()));
    };
    EXPECT_LT (level ("threshlight_off.png"), level ("threshlight_on.png"));
    EXPECT_LT (level ("threshlight_on.png"), level ("threshlight_on_triggered.png"));
}

//==============================================================================
// Opaque cut-outs are laid over the background, so their edges must match it exactly.
int largestChannelDifference (const juce::Image& part, const juce::Image& whole, juce::Point<int> at, int border)
{
    // The part's top left corner lies at the given point of the whole, and the part must fit
    // inside it there, as the shifted coordinates are not checked.
    const juce::Image::BitmapData a (part, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (whole, juce::Image::BitmapData::readOnly);
    int worst = 0;
    for (int y = 0; y < part.getHeight(); ++y)
        for (int x = 0; x < part.getWidth(); ++x)
        {
            // True for a frame as many pixels wide as the border. With a border of 2 and a width
            // of 81 that means columns 0, 1, 79 and 80.
            const bool onBorder =
                x < border || y < border || x >= part.getWidth() - border || y >= part.getHeight() - border;
            if (! onBorder)
                continue;
            const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x + at.x, y + at.y);
            // The channels are bytes that become int before the subtraction, so a negative
            // difference is possible and abs is needed. The last term counts missing opacity as a
            // difference too: a see-through edge fails even if its colour matches.
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()), 255 - p.getAlpha() });
        }
    return worst;
}

struct CutOut
{
    // The point is the place of the cut-out's top left corner on the background, in panel pixels.
    const char* file;
    int x, y;
};

void PrintTo (const CutOut& c, std::ostream* os)
{
    *os << c.file;
}

class CutOutTest : public testing::TestWithParam<CutOut>
{
};

TEST_P (CutOutTest, EdgesMatchTheBackground)
{
    const auto& cut = GetParam();
    // Compares a frame of 2 pixels and allows one step out of 255 per channel. The inside is left
    // out, because that is where a cut-out is meant to differ from the panel.
    EXPECT_LE (largestChannelDifference (load (cut.file), load ("background.png"), { cut.x, cut.y }, 2), 1);
}

INSTANTIATE_TEST_SUITE_P (EveryOpaqueCover, CutOutTest,
                          testing::Values (CutOut { "threshlight_off.png", 324, 317 },
                                           CutOut { "threshlight_on.png", 324, 317 },
                                           CutOut { "max_size_disabled.png", 496, 393 }),
                          [] (const testing::TestParamInfo<CutOut>& info) { return testNameFor (info.param.file); });

//==============================================================================
// Help sheets: the controls stay visible through holes; everything else is dimmed.
const juce::Rectangle<int> controlsUnderTheSheet[] = {
    // mouse rectangles of the help topics
    { 293, 55, 110, 84 },
    { 293, 141, 110, 85 },
    { 293, 228, 110, 85 },
    { 428, 55, 112, 84 },
    { 428, 141, 112, 85 },
    { 428, 228, 112, 85 },
    { 320, 338, 49, 45 },
    { 290, 392, 40, 39 },
    { 353, 381, 119, 119 },
    { 462, 336, 46, 26 },
    { 516, 406, 28, 72 },
    { 508, 485, 40, 57 },
    // clickable areas and component bounds
    { 429, 53, 113, 88 },
    { 430, 142, 111, 86 },
    { 430, 231, 109, 83 },
    { 295, 56, 108, 82 },
    { 294, 141, 110, 84 },
    { 292, 228, 112, 86 },
    { 517, 407, 20, 20 },
    { 516, 430, 20, 20 },
    { 516, 450, 20, 20 },
    { 443, 336, 88, 32 },
    { 508, 485, 40, 58 },
    { 556, 575, 37, 35 },
    { 355, 379, 123, 122 },
    { 319, 336, 50, 50 },
    { 290, 392, 41, 41 },
    { 385, 521, 65, 16 },
};

bool underAControl (int x, int y, int margin)
{
    // The margin widens each rectangle on all four sides. With a margin of 12, { 293, 55, 110, 84
    // } covers x from 281 to 414 and y from 43 to 150.
    return std::any_of (std::begin (controlsUnderTheSheet), std::end (controlsUnderTheSheet),
                        [=] (const auto& r) { return r.expanded (margin).contains (x, y); });
}

class HelpSheetTest : public testing::TestWithParam<const char*>
{
};

TEST_P (HelpSheetTest, ControlsShowThroughClearHoles)
{
    const auto sheet = load (GetParam());
    const juce::Image::BitmapData pixels (sheet, juce::Image::BitmapData::readOnly);
    for (const auto& r : controlsUnderTheSheet)
    {
        // Counts pixels with any alpha above 0, not just solid ones, so even a faint veil over a
        // control fails.
        int opaque = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                opaque += pixels.getPixelColour (x, y).getAlpha() != 0 ? 1 : 0;
        EXPECT_EQ (opaque, 0) << "control at " << r.toString();
    }
}

TEST_P (HelpSheetTest, DimsTheRestWithEightyPercentBlack)
{
    const auto sheet = load (GetParam());
    const juce::Image::BitmapData pixels (sheet, juce::Image::BitmapData::readOnly);
    // Tallies how often each alpha value occurs away from the controls; the most frequent one is
    // taken as the veil. The margin of 12 pixels keeps the edges of the holes out of the tally.
    std::map<int, int> alphaCounts;
    int counted = 0, blackAtCommonAlpha = 0;
    for (int y = 0; y < sheet.getHeight(); ++y)
        for (int x = 0; x < sheet.getWidth(); ++x)
            if (! underAControl (x, y, 12))
            {
                ++alphaCounts[pixels.getPixelColour (x, y).getAlpha()];
                ++counted;
            }
    const auto common =
        std::max_element (alphaCounts.begin(), alphaCounts.end(), [] (auto a, auto b) { return a.second < b.second; });
    // 80 % of 255 is 204, and the tolerance accepts alpha values from 192 to 216.
    EXPECT_NEAR (common->first / 255.0, 0.8, 0.05);
    // More than three quarters must share exactly the same alpha; the rest is left for lettering
    // and pointers.
    EXPECT_GT (common->second, counted * 3 / 4) << "most of the sheet is one even veil";

    // A second pass is needed because the veil's alpha is known only after the first one has
    // counted all pixels.
    for (int y = 0; y < sheet.getHeight(); ++y)
        for (int x = 0; x < sheet.getWidth(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // Picks the same pixels the first pass counted under this alpha, so equal totals below
            // mean that each of them is black. Values below 8 count as black, which leaves room
            // for rounding when the colour is recovered from its premultiplied form.
            if (c.getAlpha() == common->first && ! underAControl (x, y, 12))
                blackAtCommonAlpha += (c.getRed() < 8 && c.getGreen() < 8 && c.getBlue() < 8) ? 1 : 0;
        }
    EXPECT_EQ (blackAtCommonAlpha, common->second);
}

INSTANTIATE_TEST_SUITE_P (BothSheets, HelpSheetTest, testing::Values ("help_overlay.png", "help_overlay_beats.png"),
                          [] (const testing::TestParamInfo<const char*>& info) { return testNameFor (info.param); });

TEST (ImageCatalogue, BeatSheetDropsOnlyTheMaxSizeLabel)
{
    const auto normal = load ("help_overlay.png"), beats = load ("help_overlay_beats.png");
    const juce::Image::BitmapData a (normal, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (beats, juce::Image::BitmapData::readOnly);
    // Reaches 60 pixels out on each side, covering x from 456 to 596 and y from 347 to 529, to
    // take in the label and its pointer as well as the buttons.
    const auto maxSizeNeighbourhood = juce::Rectangle<int> (516, 407, 21, 63).expanded (60);
    int differNear = 0, differElsewhere = 0;
    // The conditional in the loop yields one of the two counters itself, not a copy, so the
    // increment lands in the counter for the pixel's region.
    for (int y = 0; y < normal.getHeight(); ++y)
        for (int x = 0; x < normal.getWidth(); ++x)
            if (a.getPixelColour (x, y) != b.getPixelColour (x, y))
                ++(maxSizeNeighbourhood.contains (x, y) ? differNear : differElsewhere);
    EXPECT_GT (differNear, 100) << "the Max Size label and pointer are missing from the normal sheet";
    EXPECT_EQ (differElsewhere, 0);
}

//==============================================================================
TEST (ImageCatalogue, MixOverlayIsFullyOpaque)
{
    const auto overlay = load ("mix_overlay.png");
    const juce::Image::BitmapData pixels (overlay, juce::Image::BitmapData::readOnly);
    // The picture is stored with an alpha channel, so its opacity has to be checked pixel by
    // pixel; a single one below 255 fails the test.
    int translucent = 0;
    for (int y = 0; y < overlay.getHeight(); ++y)
        for (int x = 0; x < overlay.getWidth(); ++x)
            translucent += pixels.getPixelColour (x, y).getAlpha() != 255 ? 1 : 0;
    EXPECT_EQ (translucent, 0);
}

TEST (ImageCatalogue, LatencyPlateIsPartlyTranslucent)
{
    const auto plate = load ("latency_overlay.png");
    const juce::Image::BitmapData pixels (plate, juce::Image::BitmapData::readOnly);
    // The second counter takes in each pixel that is not fully clear, translucent ones included,
    // so it measures the plate's visible area and the first counter is a part of it.
    int seeThrough = 0, solid = 0;
    for (int y = 0; y < plate.getHeight(); ++y)
        for (int x = 0; x < plate.getWidth(); ++x)
        {
            const auto a = pixels.getPixelColour (x, y).getAlpha();
            // Fully clear pixels are outside the plate, and those from 240 up hide nearly all that
            // lies beneath, so neither counts as see-through.
            seeThrough += (a > 0 && a < 240) ? 1 : 0;
            solid += a > 0 ? 1 : 0;
        }
    EXPECT_GT (seeThrough, solid / 2) << "the footage should show through most of the plate";
}

TEST (ImageCatalogue, ReadoutCellsAreAllDifferentAndCellZeroIsBlank)
{
    const auto strip = load ("readout.png");
    std::vector<std::vector<float>> cells;
    for (int i = 0; i < 20; ++i)
        cells.push_back (framePlane (strip, 20, i));
    // Brightness is weighted by alpha here, so a pixel counts as lit only if it is both bright and
    // opaque enough; a dim background stays below 0.3.
    const auto litPixels = [] (const std::vector<float>& cell) {
        return std::count_if (cell.begin(), cell.end(), [] (float v) { return v > 0.3f; });
    };

    EXPECT_EQ (litPixels (cells[0]), 0);
    // Cell 0 is left out because it has to be blank. It still differs from the others, as each of
    // them must have more than 10 lit pixels.
    for (size_t i = 1; i < cells.size(); ++i)
    {
        EXPECT_GT (litPixels (cells[i]), 10) << "cell " << i << " shows nothing";
        // Starting at i + 1 compares each pair once and no cell with itself: 19 cells make 19 * 18
        // / 2 = 171 pairs.
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_GT (meanAbsDifference (cells[i], cells[j]), 0.005f) << "cells " << i << " and " << j;
    }
}
} // namespace
