#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// The way back from how a picture is stored in the binaries to the picture the window draws.
// Most pictures are stored as drawn. Those that PNG stores badly (the generator's storage.py says
// which) are stored as cells laid out in a grid, with a private PNG chunk, `vxSt`, that says how
// to put them back:
//
//     frame W H frames N columns C cell CW CH [base FILE] [boxes X Y W H ...]
//
// Cell i sits at column i % C, row i / C. Without boxes each cell is one whole frame of the strip;
// with them, box i (one per frame) says where in frame i the top left W x H pixels of cell i go,
// replacing the pixels of the strip of FILE (the body the mode knobs share, say), which they start as.
// Pixels are copied, never blended, so the strip rebuilt is exactly the strip drawn.
namespace StoredPicture
{
enum class Form
{
    asDrawn, // no layout chunk: the PNG is the picture
    rebuilt, // cells to put back by the layout
    damaged // a layout chunk that cannot be read or does not describe a picture
};

struct Layout
{
    Form form = Form::asDrawn;
    int frameWidth = 0, frameHeight = 0, frames = 0, columns = 0, cellWidth = 0, cellHeight = 0;
    juce::String base; // the file name of the strip the boxes replace pixels of, if any
    std::vector<juce::Rectangle<int>> boxes;

    juce::Rectangle<int> stripBounds() const { return { frameWidth, frameHeight * frames }; }
};

// The layout chunk of the PNG `data`, read without decoding the pixels.
Layout layoutOf (const char* data, int size);

// The size of the picture decode() gives for `data`, read from its header and layout without
// decoding the pixels; empty for data that is no PNG or whose layout is damaged.
juce::Rectangle<int> boundsOf (const char* data, int size);

// The decoded picture of the file called `name` (the base a layout names), or an invalid image.
using BaseLookup = std::function<juce::Image (const juce::String& name)>;

// The picture stored as the PNG `data`: the PNG's own picture for one stored as drawn, the strip
// rebuilt for one stored as cells, and an invalid image (drawn as nothing) for data that is no
// PNG, a damaged PNG or layout, cells or a base that do not fit it, or a base `baseFor` does not
// know. Its pixels are those the framework's PNG decoder gives; they are read a row at a time
// straight into place (pictures/PngReading.h), cells into their frames.
juce::Image decode (const char* data, int size, const BaseLookup& baseFor);
} // namespace StoredPicture
