/*
 * Turns embedded picture data into an image, undoing a packed storage form when a private PNG
 * chunk describes one. layoutOf finds that chunk and parses its text into a Layout, whose form
 * steers the rest: damaged data is refused, a picture stored as drawn is returned as decoded, and
 * a rebuilt one has its grid of cells copied into a vertical strip of frames, over a base picture
 * if one is named. boundsOf gives the final size from the headers alone, without decoding pixels.
 */
#include "screen/StoredPicture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// The lower-case first letter marks the chunk as ancillary under the PNG rules, so decoders that
// do not know it skip it.
constexpr char layoutChunk[] = "vxSt";
// Far beyond any picture of the window (the largest strip has 5.5 million pixels), and small
// enough that no product of two overflows and no damaged layout asks for gigabytes.
constexpr int largestDimension = 1 << 15;
constexpr juce::int64 largestPixelCount = 1 << 26;

uint32_t bigEndian (const unsigned char* p)
{
    // Each byte is widened before the shift; as a plain int, a first byte of 128 or more would
    // overflow. Bytes 0, 0, 1, 44 give 300.
    return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]);
}

bool isPrintableAscii (const char* text, size_t length)
{
    // Where char is signed, bytes above 127 are negative and fail the first test. An empty text
    // passes.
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

    // Each chunk is a four-byte length, a four-byte type, the data and a four-byte checksum. The
    // condition guarantees that length and type can be read.
    for (size_t pos = 8; pos + 8 <= size_t (size);)
    {
        const auto length = size_t (bigEndian (bytes + pos));
        const auto* type = data + pos + 4;
        // Written as a subtraction, which the loop condition keeps from going below zero, so that
        // a huge length cannot wrap a sum.
        const bool whole = length <= size_t (size) - pos - 8;
        // Tested before the cut-off check below, so a truncated layout chunk counts as damaged and
        // not as absent.
        if (std::memcmp (type, layoutChunk, 4) == 0)
            return whole && isPrintableAscii (data + pos + 8, length) ? juce::String (data + pos + 8, length)
                                                                      : juce::String();
        if (! whole || std::memcmp (type, "IDAT", 4) == 0)
            return std::nullopt;
        // Twelve covers length, type and checksum: a 13-byte header chunk at 8 leads to 33.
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
        // Repeated spaces would otherwise leave empty tokens, which takeNumber rejects.
        tokens.removeEmptyStrings();
    }

    bool atEnd() const { return next >= tokens.size(); }
    bool failed() const { return hasFailed; }

    // A mismatch consumes nothing and sets no failure, so optional keys can be tried; for required
    // keys the caller must keep the answer.
    bool takeKey (const char* key)
    {
        if (atEnd() || tokens[next] != key)
            return false;
        ++next;
        return true;
    }

    int takeNumber()
    {
        // A bad token is consumed too, and the failure is never cleared, so the caller can read on
        // and check once at the end.
        const auto token = atEnd() ? juce::String() : tokens[next++];
        // Five digits at most keep getIntValue from overflowing: 32768 passes, 32769 and 99999 do
        // not. Signs are refused, zero is allowed.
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
    // Three factors of up to 32768 can reach 2^45, hence the 64-bit cast on the first.
    const bool sized = layout.frameWidth > 0 && layout.frameHeight > 0 && layout.frames > 0 && layout.columns > 0
                       && layout.cellWidth > 0 && layout.cellHeight > 0
                       && (juce::int64) layout.frameWidth * layout.frameHeight * layout.frames <= largestPixelCount;
    if (! sized)
        return false;
    // Without boxes each cell holds a whole frame, so the two sizes must agree.
    if (layout.boxes.empty())
        return layout.cellWidth == layout.frameWidth && layout.cellHeight == layout.frameHeight;
    // rebuild indexes the boxes by frame number and relies on this match.
    if ((int) layout.boxes.size() != layout.frames)
        return false;
    for (const auto& box : layout.boxes)
        if (! boxFits (layout, box))
            return false;
    return true;
}

// Expects, for example, "frame 40 30 frames 6 columns 3 cell 40 30", then optionally a base name
// and four numbers per box, in that order.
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
    // Stops at one box more than there are frames: enough for isConsistent to refuse the layout,
    // without storing an endless list.
    if (reader.takeKey ("boxes"))
        while (! reader.atEnd() && ! reader.failed() && (int) layout.boxes.size() <= layout.frames)
        {
            // Separate initialisers run from left to right; as arguments of one call, the four
            // reads would have no fixed order.
            const int x = reader.takeNumber(), y = reader.takeNumber(), w = reader.takeNumber(),
                      h = reader.takeNumber();
            layout.boxes.emplace_back (x, y, w, h);
        }

    // Leftover tokens count as damage, and so does an empty text, which already lacks the first
    // key.
    const bool readWhole = keysInOrder && framesKey && columnsKey && cellKey && ! reader.failed() && reader.atEnd();
    layout.form = readWhole && isConsistent (layout) ? StoredPicture::Form::rebuilt : StoredPicture::Form::damaged;
    return layout;
}

juce::Rectangle<int> cellBounds (const StoredPicture::Layout& layout, int index)
{
    // Cells run row by row: with 3 columns of 40 by 30 cells, index 7 is column 1, row 2, at (40,
    // 60).
    return { (index % layout.columns) * layout.cellWidth, (index / layout.columns) * layout.cellHeight,
             layout.cellWidth, layout.cellHeight };
}

// Copies `area` of `from` to `to` with its top left at `at`: the pixels themselves, unblended.
void copyPixels (const juce::Image& from, juce::Rectangle<int> area, juce::Image& to, juce::Point<int> at)
{
    // A box of zero width or height means that its frame adds nothing to the strip.
    if (area.isEmpty())
        return;
    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData destination (to, at.x, at.y, area.getWidth(), area.getHeight(),
                                         juce::Image::BitmapData::writeOnly);
    // Row by row, because lines may be longer than the area. Both images must share a pixel
    // format, which rebuild ensures.
    for (int row = 0; row < area.getHeight(); ++row)
        std::memcpy (destination.getLinePointer (row), source.getLinePointer (row),
                     size_t (area.getWidth() * source.pixelStride));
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
    // For a rebuilt picture this is the size of the finished strip, not of the stored grid.
    if (layout.form != Form::asDrawn)
        return layout.form == Form::rebuilt ? layout.stripBounds() : juce::Rectangle<int>();

    // The header chunk comes first in every PNG: its length and type, then width and height.
    const auto* bytes = reinterpret_cast<const unsigned char*> (data);
    if (! hasPngSignature (data, size) || size < 24 || std::memcmp (data + 12, "IHDR", 4) != 0)
        return {};
    const auto width = bigEndian (bytes + 16), height = bigEndian (bytes + 20);
    // Compared while unsigned, so that a value of 2^31 or more is refused and does not turn
    // negative in the cast.
    if (width > (uint32_t) largestDimension || height > (uint32_t) largestDimension)
        return {};
    return { (int) width, (int) height };
}

juce::Image rebuild (const Layout& layout, const juce::Image& cells, const juce::Image& base)
{
    // Rounded up: 7 frames in 3 columns take (7 + 3 - 1) / 3 = 3 rows.
    const int rows = (layout.frames + layout.columns - 1) / layout.columns;
    const bool cellsFit = cells.isValid() && cells.getWidth() >= layout.columns * layout.cellWidth
                          && cells.getHeight() >= rows * layout.cellHeight;
    // A base must be there exactly when the layout names one, so a failed lookup yields no picture
    // instead of a strip lacking its background.
    const bool baseFits =
        base.isValid() == layout.base.isNotEmpty()
        && (! base.isValid() || (base.getBounds() == layout.stripBounds() && base.getFormat() == cells.getFormat()));
    if (layout.form != Form::rebuilt || ! cellsFit || ! baseFits)
        return {};

    // juce::Image handles share their pixels, so the base is copied before the cells are written
    // over it. Without a base the strip starts cleared.
    auto strip = base.isValid()
                     ? base.createCopy()
                     : juce::Image (cells.getFormat(), layout.frameWidth, layout.frameHeight * layout.frames, true);
    for (int i = 0; i < layout.frames; ++i)
    {
        const auto box = layout.boxes.empty() ? juce::Rectangle<int> (layout.frameWidth, layout.frameHeight)
                                              : layout.boxes[size_t (i)];
        const auto cell = cellBounds (layout, i);
        // The piece sits at its cell's top left; the rest of the cell is ignored. With frames 30
        // high, a box at (5, 4) in frame 2 lands at (5, 64).
        copyPixels (cells, cell.withSize (box.getWidth(), box.getHeight()), strip,
                    box.getPosition().translated (0, i * layout.frameHeight));
    }
    return strip;
}

juce::Image decode (const char* data, int size, const BaseLookup& baseFor)
{
    if (data == nullptr || size <= 0)
        return {};

    // A damaged layout is refused before the PNG decoder sees the data it lies in.
    const auto layout = layoutOf (data, size);
    if (layout.form == Form::damaged)
        return {};
    auto stored = juce::ImageFileFormat::loadFrom (data, size_t (size));
    if (layout.form == Form::asDrawn)
        return stored;
    // The lookup runs only when a base is named. If decoding failed, the invalid cells make
    // rebuild return a null image.
    return rebuild (layout, stored, layout.base.isNotEmpty() ? baseFor (layout.base) : juce::Image());
}
} // namespace StoredPicture
