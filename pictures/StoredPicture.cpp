#include "pictures/StoredPicture.h"

#include "pictures/PngReading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace
{
constexpr char layoutChunk[] = "vxSt";
// The reader's limits, which also keep every product of two numbers of a layout within an int64.
constexpr int largestDimension = (int) PngReading::largestDimension;
constexpr juce::int64 largestPixelCount = (juce::int64) PngReading::largestPixelCount;

uint32_t bigEndian (const unsigned char* p)
{
    return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]);
}

bool isPrintableAscii (const char* text, size_t length)
{
    return std::all_of (text, text + length, [] (char c) { return c >= 0x20 && c < 0x7f; });
}

bool hasPngSignature (const char* data, int size)
{
    static const unsigned char signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
    return data != nullptr && size >= 8 && std::memcmp (data, signature, 8) == 0;
}

// The text of the layout chunk, which the generator writes before the pixel data; nullopt when
// the PNG has none. A chunk that runs past the end or holds other than printable ASCII gives an
// empty text, which reads as a damaged layout.
std::optional<juce::String> layoutText (const char* data, int size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    if (! hasPngSignature (data, size))
        return std::nullopt;

    for (size_t pos = 8; pos + 8 <= size_t (size);)
    {
        const auto length = size_t (bigEndian (bytes + pos));
        const auto* type = data + pos + 4;
        const bool whole = length <= size_t (size) - pos - 8;
        if (std::memcmp (type, layoutChunk, 4) == 0)
            return whole && isPrintableAscii (data + pos + 8, length) ? juce::String (data + pos + 8, length)
                                                                      : juce::String();
        if (! whole || std::memcmp (type, "IDAT", 4) == 0)
            return std::nullopt;
        pos += 12 + length;
    }
    return std::nullopt;
}

// Reads the layout's tokens one after the other; any token out of place marks it failed.
class TokenReader
{
public:
    explicit TokenReader (const juce::String& text)
        : tokens (juce::StringArray::fromTokens (text, " ", ""))
    {
        tokens.removeEmptyStrings();
    }

    bool atEnd() const { return next >= tokens.size(); }
    bool failed() const { return hasFailed; }

    bool takeKey (const char* key)
    {
        if (atEnd() || tokens[next] != key)
            return false;
        ++next;
        return true;
    }

    int takeNumber()
    {
        const auto token = atEnd() ? juce::String() : tokens[next++];
        if (token.isEmpty() || token.length() > 5 || ! token.containsOnly ("0123456789")
            || token.getIntValue() > largestDimension)
        {
            hasFailed = true;
            return 0;
        }
        return token.getIntValue();
    }

    juce::String takeWord()
    {
        if (atEnd())
            hasFailed = true;
        return atEnd() ? juce::String() : tokens[next++];
    }

private:
    juce::StringArray tokens;
    int next = 0;
    bool hasFailed = false;
};

bool boxFits (const StoredPicture::Layout& layout, juce::Rectangle<int> box)
{
    return box.getWidth() <= layout.cellWidth && box.getHeight() <= layout.cellHeight
           && juce::Rectangle<int> (layout.frameWidth, layout.frameHeight).contains (box);
}

// Whether the numbers describe a strip: cells that hold what goes in them, one box per frame.
bool isConsistent (const StoredPicture::Layout& layout)
{
    const bool sized = layout.frameWidth > 0 && layout.frameHeight > 0 && layout.frames > 0 && layout.columns > 0
                       && layout.cellWidth > 0 && layout.cellHeight > 0
                       && (juce::int64) layout.frameWidth * layout.frameHeight * layout.frames <= largestPixelCount;
    if (! sized)
        return false;
    if (layout.boxes.empty())
        return layout.cellWidth == layout.frameWidth && layout.cellHeight == layout.frameHeight;
    if ((int) layout.boxes.size() != layout.frames)
        return false;
    for (const auto& box : layout.boxes)
        if (! boxFits (layout, box))
            return false;
    return true;
}

StoredPicture::Layout parse (const juce::String& text)
{
    StoredPicture::Layout layout;
    TokenReader reader (text);
    const bool keysInOrder = reader.takeKey ("frame");
    layout.frameWidth = reader.takeNumber();
    layout.frameHeight = reader.takeNumber();
    const bool framesKey = reader.takeKey ("frames");
    layout.frames = reader.takeNumber();
    const bool columnsKey = reader.takeKey ("columns");
    layout.columns = reader.takeNumber();
    const bool cellKey = reader.takeKey ("cell");
    layout.cellWidth = reader.takeNumber();
    layout.cellHeight = reader.takeNumber();
    if (reader.takeKey ("base"))
        layout.base = reader.takeWord();
    if (reader.takeKey ("boxes"))
        while (! reader.atEnd() && ! reader.failed() && (int) layout.boxes.size() <= layout.frames)
        {
            const int x = reader.takeNumber(), y = reader.takeNumber(), w = reader.takeNumber(),
                      h = reader.takeNumber();
            layout.boxes.emplace_back (x, y, w, h);
        }

    const bool readWhole = keysInOrder && framesKey && columnsKey && cellKey && ! reader.failed() && reader.atEnd();
    layout.form = readWhole && isConsistent (layout) ? StoredPicture::Form::rebuilt : StoredPicture::Form::damaged;
    return layout;
}

// Where in frame `frame` its cell's pixels go: the whole frame unless the layout gives boxes.
juce::Rectangle<int> boxOf (const StoredPicture::Layout& layout, int frame)
{
    return layout.boxes.empty() ? juce::Rectangle<int> (layout.frameWidth, layout.frameHeight)
                                : layout.boxes[size_t (frame)];
}

// Whether cells of `format` and size `cells` (the PNG's picture) and `base` are what `layout` puts
// together: the cells cover every frame's, and the base is the strip over which the boxes go.
bool fitsLayout (const StoredPicture::Layout& layout, juce::Image::PixelFormat format, juce::Rectangle<int> cells,
                 const juce::Image& base)
{
    const int rows = (layout.frames + layout.columns - 1) / layout.columns;
    const bool cellsFit =
        cells.getWidth() >= layout.columns * layout.cellWidth && cells.getHeight() >= rows * layout.cellHeight;
    const bool baseFits =
        base.isValid() == layout.base.isNotEmpty()
        && (! base.isValid() || (base.getBounds() == layout.stripBounds() && base.getFormat() == format));
    return layout.form == StoredPicture::Form::rebuilt && cellsFit && baseFits;
}

// A picture of `format` and `size`, its memory mapped in whole, holding the pixels of `copyOf` when
// that is valid and left as it comes otherwise: the caller writes every pixel.
juce::Image residentImage (juce::Image::PixelFormat format, juce::Rectangle<int> size, const juce::Image& copyOf)
{
    juce::Image image (format, size.getWidth(), size.getHeight(), false);
    PngReading::makeResident (image);
    if (! copyOf.isValid())
        return image;

    const juce::Image::BitmapData from (copyOf, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (image, juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < from.height; ++row)
        std::memcpy (to.getLinePointer (row), from.getLinePointer (row), size_t (from.width * from.pixelStride));
    return image;
}

// Where the pixels of one row of a stored picture go in the picture drawn: each cell's part of the
// row to its frame's box, or the whole row to its own line for a picture stored as drawn.
void placeRow (const StoredPicture::Layout& layout, int y, const uint8_t* rgba, int width,
               juce::Image::BitmapData& picture)
{
    if (layout.form == StoredPicture::Form::asDrawn)
        return PngReading::convertRow (rgba, width, picture, 0, y);

    const int cellRow = y / layout.cellHeight, line = y % layout.cellHeight;
    for (int column = 0; column < layout.columns; ++column)
    {
        const int frame = cellRow * layout.columns + column;
        if (frame >= layout.frames)
            return;
        const auto box = boxOf (layout, frame);
        if (line < box.getHeight())
            PngReading::convertRow (rgba + 4 * column * layout.cellWidth, box.getWidth(), picture, box.getX(),
                                    frame * layout.frameHeight + box.getY() + line);
    }
}

// The picture stored as `data`, read a row at a time straight into the memory that keeps it, which
// is mapped in whole first; invalid for damaged data or cells that do not fit the layout.
juce::Image readInPlace (const char* data, int size, const StoredPicture::Layout& layout, const juce::Image& base)
{
    juce::Image picture;
    std::optional<juce::Image::BitmapData> pixels;
    int width = 0;
    const auto start = [&] (const PngReading::Header& header) {
        const auto format = header.hasAlpha ? juce::Image::ARGB : juce::Image::RGB;
        const juce::Rectangle<int> stored (header.width, header.height);
        if (layout.form == StoredPicture::Form::rebuilt && ! fitsLayout (layout, format, stored, base))
            return false;
        // Every pixel is written: a picture as drawn row by row, a strip by its whole-frame cells or
        // as the base it starts as.
        picture =
            residentImage (format, layout.form == StoredPicture::Form::asDrawn ? stored : layout.stripBounds(), base);
        pixels.emplace (picture, juce::Image::BitmapData::readWrite);
        width = header.width;
        return true;
    };
    const auto row = [&] (int y, const uint8_t* rgba) { placeRow (layout, y, rgba, width, *pixels); };
    if (! PngReading::readRgbaRows (data, size, start, row))
        return {};
    pixels.reset();
    return picture;
}
} // namespace

namespace StoredPicture
{
Layout layoutOf (const char* data, int size)
{
    const auto text = layoutText (data, size);
    return text.has_value() ? parse (*text) : Layout {};
}

juce::Rectangle<int> boundsOf (const char* data, int size)
{
    const auto layout = layoutOf (data, size);
    if (layout.form != Form::asDrawn)
        return layout.form == Form::rebuilt ? layout.stripBounds() : juce::Rectangle<int>();

    // The header chunk comes first in every PNG: its length and type, then width and height.
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    if (! hasPngSignature (data, size) || size < 24 || std::memcmp (data + 12, "IHDR", 4) != 0)
        return {};
    const auto width = bigEndian (bytes + 16), height = bigEndian (bytes + 20);
    if (width > (uint32_t) largestDimension || height > (uint32_t) largestDimension)
        return {};
    return { (int) width, (int) height };
}

juce::Image decode (const char* data, int size, const BaseLookup& baseFor)
{
    if (data == nullptr || size <= 0)
        return {};

    // A damaged layout is refused before the PNG decoder sees the data it lies in.
    const auto layout = layoutOf (data, size);
    if (layout.form == Form::damaged)
        return {};
    return readInPlace (data, size, layout, layout.base.isNotEmpty() ? baseFor (layout.base) : juce::Image());
}
} // namespace StoredPicture
