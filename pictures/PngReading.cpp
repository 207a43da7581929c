#include "pictures/PngReading.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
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

void stopQuietly (png_structp png, png_const_charp)
{
    png_longjmp (png, 1);
}

void ignoreWarning (png_structp, png_const_charp) {}

// libpng's read and info structures over a PNG in memory, freed however the reading ends.
struct PngRead
{
    PngRead (const char* data, int size)
        : reader { reinterpret_cast<const unsigned char*> (data), size_t (size) }
    {
        if (png != nullptr)
            png_set_read_fn (png, &reader, readFromMemory);
    }
    PngRead (const PngRead&) = delete;
    PngRead& operator= (const PngRead&) = delete;
    ~PngRead() { png_destroy_read_struct (&png, &info, nullptr); }

    bool isOpen() const { return info != nullptr; }

    MemoryReader reader;
    png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, stopQuietly, ignoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
};

bool isWithinLimits (png_uint_32 width, png_uint_32 height)
{
    return width > 0 && height > 0 && width <= PngReading::largestDimension && height <= PngReading::largestDimension
           && size_t (width) * height <= PngReading::largestPixelCount;
}

// The framework's decoder's transforms: every format to 8-bit RGB, a transparent colour to alpha,
// and an opaque alpha added where there is none.
PngReading::Header expandToRgba (png_structp png, png_infop info)
{
    const auto colourType = png_get_color_type (png, info);
    if (png_get_bit_depth (png, info) == 16)
        png_set_strip_16 (png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || png_get_bit_depth (png, info) < 8)
        png_set_expand (png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);

    const bool transparentColour = png_get_valid (png, info, PNG_INFO_tRNS) != 0;
    if (transparentColour)
        png_set_expand (png);
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info (png, info);

    return { (int) png_get_image_width (png, info), (int) png_get_image_height (png, info),
             (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour };
}
// What one reading holds: libpng's structures and the row buffers, made before libpng can jump back
// (see below) and freed however the reading ends.
struct Reading
{
    Reading (const char* data, int size)
        : read (data, size)
    {}

    PngRead read;
    std::vector<uint8_t> bytes;
    std::vector<png_bytep> rows;
};

// libpng reports an error by jumping back to the setjmp in each reading function below. Everything
// those functions change after it belongs to their caller (`reading`, `out`), so nothing is left
// indeterminate by the jump and nothing with a destructor begins its life between the two.
bool readRows (Reading& reading, const std::function<bool (const PngReading::Header&)>& start,
               const std::function<void (int y, const uint8_t* rgba)>& row)
{
    auto* png = reading.read.png;
    auto* info = reading.read.info;
    if (! reading.read.isOpen() || setjmp (png_jmpbuf (png)))
        return false;

    png_read_info (png, info);
    if (! isWithinLimits (png_get_image_width (png, info), png_get_image_height (png, info)))
        return false;

    // An interlaced picture comes in passes over the whole of it, so it is read whole first.
    const bool interlaced = png_set_interlace_handling (png) > 1;
    const auto header = expandToRgba (png, info);
    const auto rowBytes = size_t (header.width) * 4;
    if (png_get_rowbytes (png, info) != rowBytes || ! start (header))
        return false;

    reading.bytes.resize (interlaced ? rowBytes * size_t (header.height) : rowBytes);
    if (interlaced)
    {
        for (int y = 0; y < header.height; ++y)
            reading.rows.push_back (reading.bytes.data() + rowBytes * size_t (y));
        png_read_image (png, reading.rows.data());
    }
    for (int y = 0; y < header.height; ++y)
    {
        if (! interlaced)
            png_read_row (png, reading.bytes.data(), nullptr);
        row (y, interlaced ? reading.rows[size_t (y)] : reading.bytes.data());
    }
    png_read_end (png, info);
    return true;
}

bool readIndices (Reading& reading, PngReading::PaletteIndices& out)
{
    auto* png = reading.read.png;
    auto* info = reading.read.info;
    if (! reading.read.isOpen() || setjmp (png_jmpbuf (png)))
        return false;

    png_read_info (png, info);
    const auto width = png_get_image_width (png, info), height = png_get_image_height (png, info);
    if (png_get_color_type (png, info) != PNG_COLOR_TYPE_PALETTE || png_get_valid (png, info, PNG_INFO_tRNS)
        || ! isWithinLimits (width, height))
        return false;

    png_set_packing (png);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);
    if (png_get_rowbytes (png, info) != width)
        return false;

    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE (png, info, &colours, &count);
    for (int i = 0; i < std::clamp (count, 0, 256); ++i)
        out.palette[(size_t) i].setARGB (0xff, colours[i].red, colours[i].green, colours[i].blue);

    out.width = (int) width;
    out.height = (int) height;
    out.bytes.resize (size_t (width) * height);
    reading.rows.resize (height);
    for (png_uint_32 y = 0; y < height; ++y)
        reading.rows[y] = out.bytes.data() + size_t (y) * width;
    png_read_image (png, reading.rows.data());
    return true;
}
} // namespace

namespace PngReading
{
bool readRgbaRows (const char* data, int size, const std::function<bool (const Header&)>& start,
                   const std::function<void (int y, const uint8_t* rgba)>& row)
{
    if (data == nullptr || size <= 0)
        return false;
    Reading reading (data, size);
    return readRows (reading, start, row);
}

void convertRow (const uint8_t* rgba, int count, juce::Image::BitmapData& image, int x, int line)
{
    auto* to = image.getPixelPointer (x, line);
    if (image.pixelFormat == juce::Image::ARGB)
        for (int i = 0; i < count; ++i, rgba += 4, to += image.pixelStride)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (to);
            pixel->setARGB (rgba[3], rgba[0], rgba[1], rgba[2]);
            pixel->premultiply();
        }
    else
        for (int i = 0; i < count; ++i, rgba += 4, to += image.pixelStride)
            reinterpret_cast<juce::PixelRGB*> (to)->setARGB (0, rgba[0], rgba[1], rgba[2]);
}

void makeResident (juce::Image& image)
{
#if defined(__linux__)
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
    const auto begin = reinterpret_cast<uintptr_t> (pixels.data);
    const auto end = begin + pixels.size;
    const auto first = (begin + page - 1) / page * page, last = end / page * page;
    // Older kernels refuse the advice; their pages come on first touch as before.
    if (last > first)
        madvise (reinterpret_cast<void*> (first), last - first, MADV_POPULATE_WRITE);
#else
    juce::ignoreUnused (image);
#endif
}

bool readPaletteIndices (const char* data, int size, PaletteIndices& out)
{
    if (data == nullptr || size <= 0)
        return false;
    Reading reading (data, size);
    return readIndices (reading, out);
}
} // namespace PngReading
