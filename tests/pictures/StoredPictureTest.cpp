// The pictures come out of the binaries exactly as the generator drew them, whatever form they are
// stored in: every embedded picture of both densities, decoded the way the window decodes it, has
// the pixels of the generator's PNG as drawn (the build writes those of the pictures stored
// otherwise into a folder beside the stored ones), every frame of every mode knob included. A
// damaged layout gives an invalid picture, never a crash or a picture of made-up pixels.

#include "BinaryData.h"
#include "BinaryData2x.h"
#include "pictures/StoredPicture.h"
#include "pictures/WindowPictures.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{
// One row per density, so a single test body covers both generated namespaces. The two function
// pointers have the signatures of the functions in `BinaryData` and `BinaryData2x`, which are
// separate functions with separate name lists and must not be mixed within a row.
struct DensityCase
{
    int density;
    const char* const* names;
    int count;
    const char* (*resource) (const char*, int&);
    const char* (*originalFilename) (const char*);
    const char* plainFolder;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// `DensityCase`. Without it a failure would show the raw bytes of the struct.
void PrintTo (const DensityCase& c, std::ostream* os)
{
    *os << "density " << c.density;
}

const DensityCase densities[] = {
    { 1, BinaryData::namedResourceList, BinaryData::namedResourceListSize, BinaryData::getNamedResource,
      BinaryData::getNamedResourceOriginalFilename, PALIMORA_PLAIN_ART_DIR },
    { 2, BinaryData2x::namedResourceList, BinaryData2x::namedResourceListSize, BinaryData2x::getNamedResource,
      BinaryData2x::getNamedResourceOriginalFilename, PALIMORA_PLAIN_ART_2X_DIR },
};

// The first row at which two pictures differ in their pixels, or -1 when they are the same.
int firstDifferingRow (const juce::Image& a, const juce::Image& b)
{
    // Both pictures must have the same bounds and pixel format before this is called, because the
    // rows of `b` are read with the width and pixel stride of `a`. Comparing width times stride
    // bytes leaves out any padding at the end of a line, whose contents mean nothing.
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), size_t (a.getWidth() * pa.pixelStride)) != 0)
            return y;
    return -1;
}

class EveryStoredPicture : public testing::TestWithParam<DensityCase>
{
};

TEST_P (EveryStoredPicture, DecodesToThePixelsTheGeneratorDrew)
{
    const auto& set = GetParam();
    const juce::File plainFolder (set.plainFolder);
    // Counts the pictures that went through the pixel comparison, so that the test cannot pass
    // with every picture taking the early `continue`.
    int rebuilt = 0;
    for (int i = 0; i < set.count; ++i)
    {
        int size = 0;
        const auto* data = set.resource (set.names[i], size);
        const juce::String file (set.originalFilename (set.names[i]));
        const auto plainFile = plainFolder.getChildFile (file);
        const auto form = StoredPicture::layoutOf (data, size).form;
        SCOPED_TRACE (file.toStdString());
        ASSERT_NE (form, StoredPicture::Form::damaged);
        // `boundsOf` is a second way to learn the size, so it is held against the decoded picture
        // for both forms, before the branch below.
        EXPECT_EQ (StoredPicture::boundsOf (data, size), WindowPictures::decoded (data, size).getBounds())
            << "the size read without decoding";
        // A picture stored as drawn has nothing to be compared with. A copy of it in the plain
        // folder would mean that the build and `layoutOf` disagree about which form it has.
        if (form == StoredPicture::Form::asDrawn)
        {
            EXPECT_FALSE (plainFile.exists()) << "stored as drawn, so the build keeps no copy as drawn";
            continue;
        }

        ++rebuilt;
        ASSERT_TRUE (plainFile.existsAsFile());
        // Read by JUCE's own PNG loader rather than through `StoredPicture`, so the expected
        // pixels do not depend on the code under test.
        const auto drawn = juce::ImageFileFormat::loadFrom (plainFile);
        const auto decoded = WindowPictures::decoded (data, size);
        ASSERT_TRUE (drawn.isValid());
        ASSERT_TRUE (decoded.isValid());
        // Format and bounds are asserted, not just expected, because `firstDifferingRow` would
        // read outside the smaller picture if they differed.
        ASSERT_EQ (decoded.getFormat(), drawn.getFormat());
        ASSERT_EQ (decoded.getBounds(), drawn.getBounds());
        const auto frameHeight = StoredPicture::layoutOf (data, size).frameHeight;
        const auto row = firstDifferingRow (decoded, drawn);
        // The frames are stacked from top to bottom, so the row divided by the frame height names
        // the frame: with frames 41 rows high, row 95 lies in frame 2. The message is evaluated
        // only on a failure, so the -1 of equal pictures is not divided.
        EXPECT_EQ (row, -1) << "first differs in frame " << row / frameHeight;
    }
    EXPECT_GE (rebuilt, 2) << "the mode knobs are stored over a shared body";
}

INSTANTIATE_TEST_SUITE_P (BothDensities, EveryStoredPicture, testing::ValuesIn (densities), namedByPrintTo);

//==============================================================================
// A 4 x 2 picture of distinct pixels as a PNG, with a layout chunk of `text` after its header
// (`declaredLength` overrides the chunk's length field, to make it run past the end).
uint32_t pngCrc (const void* data, size_t size, uint32_t crc = 0)
{
    // The CRC-32 that PNG uses, worked out bit by bit. Inverting on entry and on exit lets the
    // result for one block be passed as `crc` for the next. In the inner loop `0u - (crc & 1u)` is
    // all ones when the low bit is set and zero otherwise, so the polynomial is applied without a
    // branch.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= static_cast<const unsigned char*> (data)[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Gives each of the eight pixels its own colour: red is 10, 50, 90 or 130 by column and green is
// 20 or 110 by row, so a pixel copied from the wrong place shows. Full alpha matters because ARGB
// images hold premultiplied colours, and a translucent one might not read back exactly.
juce::Colour cellPixel (int x, int y)
{
    return juce::Colour ((juce::uint8) (40 * x + 10), (juce::uint8) (90 * y + 20), 200, (juce::uint8) 255);
}

// The layouts below mostly read this as two 2 x 2 cells side by side: cell 0 covers columns 0 and
// 1, cell 1 columns 2 and 3.
juce::Image cellsImage()
{
    juce::Image cells (juce::Image::ARGB, 4, 2, true);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            cells.setPixelAt (x, y, cellPixel (x, y));
    return cells;
}

// PNG stores its integers with the highest byte first, whatever the byte order of the machine.
void appendBigEndian (juce::MemoryBlock& block, uint32_t value)
{
    const unsigned char bytes[] = { (unsigned char) (value >> 24), (unsigned char) (value >> 16),
                                    (unsigned char) (value >> 8), (unsigned char) value };
    block.append (bytes, 4);
}

juce::MemoryBlock pngWithLayout (const std::string& text, std::optional<uint32_t> declaredLength = {})
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (cellsImage(), png);
    const auto* bytes = static_cast<const char*> (png.getData());
    // The 8 signature bytes, then the header chunk: 12 bytes of length, type and CRC around 13
    // bytes of data. The new chunk goes in at byte 33, directly behind the header, which PNG
    // requires to come first.
    constexpr size_t afterHeader = 8 + 12 + 13;

    // Type and text are gathered separately because the CRC covers these two but not the length
    // field in front of them. An overridden length therefore leaves the CRC that of the real text.
    juce::MemoryBlock chunk;
    chunk.append ("vxSt", 4);
    chunk.append (text.data(), text.size());
    juce::MemoryBlock out (bytes, afterHeader);
    appendBigEndian (out, declaredLength.value_or ((uint32_t) text.size()));
    out.append (chunk.getData(), chunk.getSize());
    appendBigEndian (out, pngCrc (chunk.getData(), chunk.getSize()));
    out.append (bytes + afterHeader, png.getDataSize() - afterHeader);
    return out;
}

// Two frames of 2 x 2, one above the other. The grey cannot be mistaken for a cell pixel, as those
// have a blue of 200.
juce::Image baseStrip()
{
    juce::Image base (juce::Image::ARGB, 2, 4, true);
    base.clear (base.getBounds(), juce::Colours::grey);
    return base;
}

// The lookup knows a single name and answers any other with a null image, which is what the
// "unknown base" case relies on.
juce::Image decodeWithBase (const juce::MemoryBlock& png)
{
    return StoredPicture::decode (
        static_cast<const char*> (png.getData()), (int) png.getSize(),
        [] (const juce::String& name) { return name == "body.png" ? baseStrip() : juce::Image(); });
}

TEST (StoredPicture, AGridOfFramesComesBackAsTheStrip)
{
    const auto strip = decodeWithBase (pngWithLayout ("frame 2 2 frames 2 columns 2 cell 2 2"));
    ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 2, 4));
    // Undoes the grid: `y / 2` is the frame and so the cell, `y % 2` the row inside it. Strip
    // pixel (1, 3) is in frame 1, row 1, and must equal picture pixel (3, 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ (strip.getPixelAt (x, y), cellPixel (x + 2 * (y / 2), y % 2)) << x << ", " << y;
}

TEST (StoredPicture, BoxesReplaceThePixelsOfTheBaseAndNothingElse)
{
    // Frame 0 takes cell 0's top-left pixel at (1, 0); frame 1 takes cell 1's top row at (0, 1).
    const auto strip = decodeWithBase (pngWithLayout ("frame 2 2 frames 2 columns 2 cell 2 2 base body.png "
                                                      "boxes 1 0 1 1 0 1 2 1"));
    ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 2, 4));
    const juce::Colour grey = juce::Colours::grey;
    // Strip rows 0 and 1 are frame 0, rows 2 and 3 frame 1. A box's position counts from the top
    // left of its own frame, so y = 1 in frame 1 lands in strip row 3, while its pixels come from
    // the top left of the cell.
    const juce::Colour expected[4][2] = {
        { grey, cellPixel (0, 0) }, { grey, grey }, { grey, grey }, { cellPixel (2, 0), cellPixel (3, 0) }
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ (strip.getPixelAt (x, y), expected[y][x]) << x << ", " << y;
}

TEST (StoredPicture, APngWithoutLayoutIsThePictureAsDrawn)
{
    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (cellsImage(), png);
    const auto* data = static_cast<const char*> (png.getData());
    EXPECT_EQ (StoredPicture::layoutOf (data, (int) png.getDataSize()).form, StoredPicture::Form::asDrawn);
    // The lookup for bases is left empty, as a picture without a layout names no base.
    const auto picture = StoredPicture::decode (data, (int) png.getDataSize(), {});
    ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 4, 2));
    EXPECT_EQ (picture.getPixelAt (3, 1), cellPixel (3, 1));
}

struct DamagedCase
{
    const char* what;
    std::string text;
    // Without a value the chunk states its real length.
    std::optional<uint32_t> declaredLength;
};

DamagedCase fault (const char* what, const std::string& text)
{
    return { what, text, std::nullopt };
}

void PrintTo (const DamagedCase& c, std::ostream* os)
{
    *os << c.what;
}

class DamagedLayout : public testing::TestWithParam<DamagedCase>
{
};

TEST_P (DamagedLayout, DecodesAsAnInvalidPicture)
{
    const auto png = pngWithLayout (GetParam().text, GetParam().declaredLength);
    EXPECT_FALSE (decodeWithBase (png).isValid());
}

// Valid as it stands, since the strip test above decodes the same text; what a case appends to it
// is what spoils it.
const std::string grid = "frame 2 2 frames 2 columns 2 cell 2 2";

// Some faults show only in the arithmetic. Three frames in two columns need two rows of cells, 4
// pixels high, but the picture has 2. The "gigapixels" sizes each fit an int while their product,
// 2.7e13 pixels, does not. The box 1 1 2 2 reaches column 3 of a frame 2 wide. Two frames of 2 x 1
// make a 2 x 2 strip, which does not match the 2 x 4 base. The declared length 0x7ffffff0 is still
// positive as a signed 32-bit number, but adding 16 to it overflows.
INSTANTIATE_TEST_SUITE_P (
    EachFault, DamagedLayout,
    testing::Values (fault ("empty", ""), fault ("cut short", "frame 2 2 frames 2"),
                     fault ("keys out of order", "frames 2 frame 2 2 columns 2 cell 2 2"),
                     fault ("unknown key", grid + " tint 3"),
                     fault ("negative number", "frame 2 -2 frames 2 columns 2 cell 2 2"),
                     fault ("huge number", "frame 2 99999999999 frames 2 columns 2 cell 2 2"),
                     fault ("zero frames", "frame 2 2 frames 0 columns 2 cell 2 2"),
                     fault ("zero columns", "frame 2 2 frames 2 columns 0 cell 2 2"),
                     fault ("gigapixels", "frame 30000 30000 frames 30000 columns 1 cell 30000 30000"),
                     fault ("cell unlike frame without boxes", "frame 2 2 frames 2 columns 2 cell 1 2"),
                     fault ("more cells than the picture holds", "frame 2 2 frames 3 columns 2 cell 2 2"),
                     fault ("too few boxes", grid + " boxes 0 0 1 1"),
                     fault ("too many boxes", grid + " boxes 0 0 1 1 0 0 1 1 0 0 1 1"),
                     fault ("box cut short", grid + " boxes 0 0 1 1 0 0 1"),
                     fault ("box past the frame", grid + " boxes 1 1 2 2 0 0 1 1"),
                     fault ("box larger than its cell", "frame 4 4 frames 2 columns 2 cell 2 1 boxes 0 0 2 2 0 0 1 1"),
                     fault ("unknown base", grid + " base nowhere.png boxes 0 0 1 1 0 0 1 1"),
                     fault ("base of another size",
                            "frame 2 1 frames 2 columns 2 cell 2 1 base body.png boxes 0 0 1 1 0 0 1 1"),
                     fault ("not ASCII", "frame 2 2 frames 2 columns 2 cell 2 2\xff"),
                     DamagedCase { "chunk longer than the file", grid, 0x7ffffff0u }),
    namedByPrintTo);

TEST (StoredPicture, DataThatIsNoPictureDecodesAsInvalid)
{
    const char notAPng[] = "not a picture at all";
    EXPECT_FALSE (StoredPicture::decode (notAPng, (int) sizeof (notAPng), {}).isValid());
    EXPECT_FALSE (StoredPicture::decode (nullptr, 0, {}).isValid());
    // Data without a layout counts as drawn, not as damaged, even when there is no data at all;
    // that it is no picture shows only in `decode` and `boundsOf`.
    EXPECT_EQ (StoredPicture::layoutOf (nullptr, 0).form, StoredPicture::Form::asDrawn);
    EXPECT_TRUE (StoredPicture::boundsOf (notAPng, (int) sizeof (notAPng)).isEmpty());
    EXPECT_TRUE (StoredPicture::boundsOf (nullptr, 0).isEmpty());
    const char signatureOnly[] = "\x89PNG\r\n\x1a\n";
    // The `- 1` drops the string's terminating zero, leaving exactly the 8 signature bytes with no
    // header behind them to read a size from.
    EXPECT_TRUE (StoredPicture::boundsOf (signatureOnly, (int) sizeof (signatureOnly) - 1).isEmpty());
}
} // namespace
