#include "screen/PaletteStrip.h"

#include "screen/StoredPicture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <map>

namespace
{
// Far beyond the screen's strips (5.6 million pixels each), and small enough that no damaged
// header asks for gigabytes.
constexpr png_uint_32 largestDimension = 1 << 15;
constexpr size_t largestPixelCount = size_t (1) << 26;

struct MemoryReader
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

void readFromMemory (png_structp png, png_bytep out, size_t count)
{
    auto& reader = *static_cast<MemoryReader*> (png_get_io_ptr (png));
    if (count > reader.size - reader.position)
        png_error (png, "truncated");
    std::memcpy (out, reader.data + reader.position, count);
    reader.position += count;
}

// Damaged data is an expected input here, answered by an empty strip, so libpng prints nothing.
void stopQuietly (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void ignoreWarning (png_structp, png_const_charp) {}

struct Indices
{
    std::vector<uint8_t> bytes;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    std::array<png_color, 256> palette {}; // entries past the PNG's own stay black, as libpng expands them
};

bool isUsableHeader (png_structp png, png_infop info, const Indices& out)
{
    return png_get_color_type (png, info) == PNG_COLOR_TYPE_PALETTE && ! png_get_valid (png, info, PNG_INFO_tRNS)
           && out.width > 0 && out.height > 0 && out.width <= largestDimension && out.height <= largestDimension
           && size_t (out.width) * out.height <= largestPixelCount;
}

// libpng's read and info structures, freed however the reading ends.
struct PngRead
{
    PngRead() = default;
    PngRead (const PngRead&) = delete;
    PngRead& operator= (const PngRead&) = delete;
    ~PngRead() { png_destroy_read_struct (&png, &info, nullptr); }

    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, stopQuietly, ignoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
};

// Reads an opaque palette PNG as one byte per pixel. libpng reports an error by jumping back to
// the setjmp below: nothing with a destructor begins its life between the two (the structures
// and buffers belong to the caller), so the jump skips no clean-up.
bool readIndices (PngRead& read, MemoryReader& reader, Indices& out)
{
    if (read.info == nullptr)
        return false;
    if (setjmp (png_jmpbuf (read.png)))
        return false;

    auto* png = read.png;
    auto* info = read.info;
    png_set_read_fn (png, &reader, readFromMemory);
    png_read_info (png, info);
    out.width = png_get_image_width (png, info);
    out.height = png_get_image_height (png, info);
    if (! isUsableHeader (png, info, out))
        png_error (png, "not an opaque palette picture");

    png_set_packing (png);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);
    if (png_get_rowbytes (png, info) != out.width)
        png_error (png, "not one byte per pixel");

    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE (png, info, &colours, &count);
    std::copy_n (colours, std::clamp (count, 0, 256), out.palette.begin());

    out.bytes.resize (size_t (out.width) * out.height);
    out.rows.resize (out.height);
    for (png_uint_32 y = 0; y < out.height; ++y)
        out.rows[y] = out.bytes.data() + size_t (y) * out.width;
    png_read_image (png, out.rows.data());
    return true;
}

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

    MemoryReader reader { reinterpret_cast<const unsigned char*> (data), size_t (size) };
    PngRead read;
    Indices decoded;
    if (! readIndices (read, reader, decoded))
        return {};

    std::unique_ptr<PaletteStrip> strip (new PaletteStrip());
    strip->stride = (int) decoded.width;
    strip->frames = frames;
    strip->columns = inGrid ? layout.columns : 1;
    strip->frameWidth = inGrid ? layout.frameWidth : (int) decoded.width;
    strip->frameHeight = inGrid ? layout.frameHeight : (int) decoded.height / frames;

    const int rows = (frames + strip->columns - 1) / strip->columns;
    const bool wholeFrames = inGrid || (int) decoded.height % frames == 0;
    if (! wholeFrames || strip->frameHeight == 0 || strip->columns * strip->frameWidth > (int) decoded.width
        || rows * strip->frameHeight > (int) decoded.height)
        return {};

    strip->indices = std::move (decoded.bytes);
    for (size_t i = 0; i < strip->palette.size(); ++i)
        strip->palette[i].setARGB (0xff, decoded.palette[i].red, decoded.palette[i].green, decoded.palette[i].blue);
    return strip;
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

bool PaletteStrip::expandFrame (int index, juce::Image& frame, int density) const
{
    if (index < 0 || index >= frames || density < 1 || density > 2)
        return false;

    const int width = frameWidth * density, height = frameHeight * density;
    if (frame.getFormat() != juce::Image::RGB || frame.getWidth() != width || frame.getHeight() != height)
        frame = juce::Image (juce::Image::RGB, width, height, false);

    const auto left = size_t ((index % columns) * frameWidth);
    const auto top = size_t ((index / columns) * frameHeight);
    const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::writeOnly);
    const auto pixelAt = [&pixels] (uint8_t* line, int x) {
        return reinterpret_cast<juce::PixelRGB*> (line + x * pixels.pixelStride);
    };
    for (int row = 0; row < frameHeight; ++row)
    {
        const auto* from = indices.data() + (top + size_t (row)) * size_t (stride) + left;
        auto* to = pixels.getLinePointer (row * density);
        if (density == 1)
            for (int x = 0; x < frameWidth; ++x)
                *pixelAt (to, x) = palette[from[x]];
        else
            for (int x = 0; x < frameWidth; ++x)
                *pixelAt (to, 2 * x) = *pixelAt (to, 2 * x + 1) = palette[from[x]];

        // The line below at twice the density is this one again.
        if (density == 2)
            std::memcpy (pixels.getLinePointer (row * 2 + 1), to, size_t (width * pixels.pixelStride));
    }
    return true;
}
