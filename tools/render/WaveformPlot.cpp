/*
 * Draws a render's input and output as two stacked waveform panes over one time axis, with bands
 * for the reversed segments and the stretches of input they came from. Audio arrives block by
 * block through WaveformColumns::add, which keeps a low and a high per pixel column, so the plot
 * never needs the samples themselves. drawPlot then works out layout, axis and grid step once and
 * passes them to the helpers, which paint over one another on a single Graphics, so their order
 * matters. Waves line up with the axis when the column count equals the pane width from
 * PlotLayout::forSize, since drawWave puts column c at pixel c.
 */
#include "WaveformPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace render
{
namespace
{
constexpr int leftMargin = 56, rightMargin = 18, topBand = 62, bottomBand = 46, paneGap = 16;
constexpr float waveHeadroom = 0.92f; // full scale stops short of the pane's edge

juce::Font liberationSans (float height, bool bold)
{
    // Fixed, known metrics everywhere; the system default is the fallback.
    static const auto load = [] (const char* file) -> juce::Typeface::Ptr {
        juce::MemoryBlock data;

        if (juce::File ("/usr/share/fonts/truetype/liberation/" + juce::String (file)).loadFileAsData (data))
            return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        return nullptr;
    };
    // Function statics: the two files are read once, on the first call, and a failed load stays
    // null, so later calls go straight to the fallback.
    static const auto regular = load ("LiberationSans-Regular.ttf");
    static const auto boldFace = load ("LiberationSans-Bold.ttf");

    const auto& face = bold ? boldFace : regular;

    if (face == nullptr)
        return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);

    return juce::Font (face).withHeight (height);
}

// 1, 2 or 5 times a power of ten, giving about `wanted` steps over `span`.
double niceStep (double span, int wanted)
{
    // Rounds the raw step up, so the count does not exceed `wanted`. A span of 3 with 10 wanted
    // gives raw 0.3 and power 0.1, hence 0.5 and six steps; a span of 8 gives raw 0.8, beyond 5 *
    // 0.1, and falls through to 1.0.
    const double raw = span / std::max (1, wanted);
    const double power = std::pow (10.0, std::floor (std::log10 (raw)));

    for (const double m : { 1.0, 2.0, 5.0 })
        if (raw <= m * power)
            return m * power;

    return 10.0 * power;
}

juce::String secondsLabel (double seconds, double step)
{
    // Just enough decimals to tell neighbouring labels apart: 0.5 gives 1, 0.05 gives 2. The small
    // subtraction stops a logarithm that lands a hair above a whole number, as a step of 0.1
    // might, from adding a digit.
    const int decimals = step >= 1.0 ? 0 : (int) std::ceil (-std::log10 (step) - 1.0e-9);
    return juce::String (seconds, decimals);
}

// Maps sample positions to x for both panes, which share their horizontal extent. With 112600
// samples over 1126 pixels, one pixel is 100 samples and sample 5000 falls 50 pixels right of the
// pane's edge. Results are not clamped, so callers clip.
struct TimeAxis
{
    juce::Rectangle<int> columns;
    double samplesPerPixel;

    float xOf (juce::int64 sample) const
    {
        return (float) columns.getX() + (float) ((double) sample / samplesPerPixel);
    }
};

// y grows downwards, so positive values are subtracted from the centre. Values beyond full scale
// are held at it, which keeps peaks above 1.0 from painting outside the pane.
float yOf (const juce::Rectangle<int>& pane, float value)
{
    const float centre = (float) pane.getCentreY();
    const float half = (float) pane.getHeight() * 0.5f * waveHeadroom;
    return centre - juce::jlimit (-1.0f, 1.0f, value) * half;
}

// Clips the band to the pane, as a segment may begin before the plot or run past its end; one
// wholly outside draws nothing.
void shade (juce::Graphics& g, const juce::Rectangle<int>& pane, float x0, float x1, juce::Colour fill)
{
    const auto left = std::max (x0, (float) pane.getX());
    const auto right = std::min (x1, (float) pane.getRight());

    if (right <= left)
        return;

    g.setColour (fill);
    g.fillRect (juce::Rectangle<float> (left, (float) pane.getY(), right - left, (float) pane.getHeight()));
}

// Moves a segment's start from the engine's output to the plotted output: Time Align's delay
// pushes it later, compensation pulls it back. Start 48000 with a delay of 2400 and compensation
// of 2400 stays at 48000.
juce::int64 playedAt (const Segment& s, const PlotData& data)
{
    return s.start + s.outputDelay - data.compensation;
}

void shadeSegments (juce::Graphics& g, const PlotLayout& layout, const TimeAxis& axis, const PlotData& data)
{
    for (const auto& s : data.segments)
    {
        if (! s.reversed)
            continue;

        const auto played = playedAt (s, data);
        shade (g, layout.outputPane, axis.xOf (played), axis.xOf (played + s.length), PlotColours::reversed);

        // The source is the `length` samples of input that end where the segment starts: start
        // 48000 and length 12000 shade 36000 to 48000. Delay and compensation concern the output
        // alone, so the raw start is used here.
        if (s.captured)
            shade (g, layout.inputPane, axis.xOf (s.start - s.length), axis.xOf (s.start), PlotColours::source);
    }
}

// Drawn over the grid: back-to-back segments would otherwise read as one long band.
void markSegmentStarts (juce::Graphics& g, const juce::Rectangle<int>& pane, const TimeAxis& axis, const PlotData& data)
{
    g.setColour (PlotColours::reversedEdge);

    for (const auto& s : data.segments)
    {
        const float x = axis.xOf (playedAt (s, data));

        // getRight() is one past the last column, hence the strict comparison.
        if (s.reversed && x >= (float) pane.getX() && x < (float) pane.getRight())
            g.fillRect (juce::Rectangle<float> (x, (float) pane.getY(), 1.0f, (float) pane.getHeight()));
    }
}

void drawGrid (juce::Graphics& g, const juce::Rectangle<int>& pane, const TimeAxis& axis, double stepSamples,
               juce::int64 length)
{
    g.setColour (PlotColours::grid);

    for (const float v : { -0.5f, 0.0f, 0.5f })
        g.fillRect (juce::Rectangle<float> ((float) pane.getX(), yOf (pane, v), (float) pane.getWidth(), 1.0f));

    // Starts one step in, because time zero is the pane's left edge. The position stays a double
    // and is truncated only for drawing, so a fractional step does not drift.
    for (double t = stepSamples; t < (double) length; t += stepSamples)
        g.fillRect (
            juce::Rectangle<float> (axis.xOf ((juce::int64) t), (float) pane.getY(), 1.0f, (float) pane.getHeight()));
}

void drawWave (juce::Graphics& g, const juce::Rectangle<int>& pane, const WaveformColumns& wave, juce::Colour colour)
{
    g.setColour (colour);

    for (int c = 0; c < wave.size() && c < pane.getWidth(); ++c)
    {
        // With fewer samples than columns, some columns receive none and still hold the
        // constructor's inverted extremes, which must not be drawn.
        if (! wave.hasData (c))
            continue;

        const float top = yOf (pane, wave.highest (c));
        const float bottom = yOf (pane, wave.lowest (c));
        // At least one pixel high, so silence or a constant level still shows as a line.
        g.fillRect (juce::Rectangle<float> ((float) (pane.getX() + c), top, 1.0f, std::max (1.0f, bottom - top)));
    }
}

void drawPaneFrame (juce::Graphics& g, const juce::Rectangle<int>& pane, const juce::String& name)
{
    g.setColour (PlotColours::frame);
    // Drawn one pixel outside the pane so that it covers no waveform column.
    g.drawRect (pane.expanded (1), 1);

    // Amplitude labels in the left margin.
    g.setFont (liberationSans (12.0f, false));
    g.setColour (PlotColours::mutedText);

    for (const auto& [value, text] : { std::pair { 1.0f, "+1" }, std::pair { 0.0f, "0" }, std::pair { -1.0f, "-1" } })
        g.drawText (text, juce::Rectangle<float> ((float) pane.getX() - 44.0f, yOf (pane, value) - 7.0f, 36.0f, 14.0f),
                    juce::Justification::centredRight);

    // The pane's name in a tag at its top left.
    const auto font = liberationSans (13.0f, true);
    const auto tag = juce::Rectangle<float> ((float) pane.getX() + 6.0f, (float) pane.getY() + 6.0f,
                                             font.getStringWidthFloat (name) + 14.0f, 19.0f);
    g.setColour (PlotColours::background.withAlpha (0.85f));
    g.fillRoundedRectangle (tag, 3.0f);
    g.setColour (PlotColours::text);
    g.setFont (font);
    g.drawText (name, tag, juce::Justification::centred);
}

void drawTimeLabels (juce::Graphics& g, const PlotLayout& layout, const TimeAxis& axis, double step,
                     const PlotData& data)
{
    const auto& pane = layout.outputPane;
    g.setFont (liberationSans (12.0f, false));
    g.setColour (PlotColours::mutedText);

    // Half a sample of tolerance keeps the label at the very end when the repeated additions of
    // `step` overshoot slightly.
    for (double t = 0.0; t * data.sampleRate <= (double) data.length + 0.5; t += step)
    {
        const float x = axis.xOf ((juce::int64) std::llround (t * data.sampleRate));
        g.fillRect (juce::Rectangle<float> (x, (float) pane.getBottom() + 1.0f, 1.0f, 5.0f));
        g.drawText (secondsLabel (t, step),
                    juce::Rectangle<float> (x - 30.0f, (float) pane.getBottom() + 7.0f, 60.0f, 14.0f),
                    juce::Justification::centred);
    }

    g.setFont (liberationSans (12.0f, true));
    g.setColour (PlotColours::text);
    g.drawText ("time (s)", juce::Rectangle<int> (pane.getX(), pane.getBottom() + 24, pane.getWidth(), 16),
                juce::Justification::centred);
}

// Returns the legend's left edge.
float drawLegend (juce::Graphics& g, int width, bool hasSources)
{
    struct Entry
    {
        juce::String label;
        juce::Colour colour;
        bool isBand;
    };

    std::vector<Entry> entries { { "input", PlotColours::input, false },
                                 { "output", PlotColours::output, false },
                                 { "reversed segment", PlotColours::reversed.withMultipliedAlpha (1.6f), true } };

    // Same condition as the source bands in shadeSegments, so the entry appears only when segments
    // call for such a band.
    if (hasSources)
        entries.push_back ({ "its source", PlotColours::source.withMultipliedAlpha (2.0f), true });

    const auto font = liberationSans (13.0f, false);
    g.setFont (font);
    float x = (float) (width - rightMargin);

    // Laid out from the right edge leftwards, so the legend ends where the panes end.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const float textWidth = font.getStringWidthFloat (it->label);
        x -= textWidth;
        g.setColour (PlotColours::text);
        g.drawText (it->label, juce::Rectangle<float> (x, 16.0f, textWidth + 2.0f, 16.0f),
                    juce::Justification::centredLeft);
        // Room for the 16 pixel swatch and a 6 pixel gap before the text.
        x -= 22.0f;
        g.setColour (it->colour);

        if (it->isBand)
            g.fillRect (juce::Rectangle<float> (x, 15.0f, 16.0f, 18.0f));
        else
            g.fillRect (juce::Rectangle<float> (x, 22.0f, 16.0f, 4.0f));

        // Spacing to the next entry on the left. It is also taken after the last one, so the
        // returned edge lies 18 pixels left of the first swatch.
        x -= 18.0f;
    }

    return x;
}

// The title shares its line with the legend and stops short of it.
void drawTitle (juce::Graphics& g, const PlotData& data, int width, float legendLeft)
{
    g.setColour (PlotColours::text);
    g.setFont (liberationSans (16.0f, true));
    // On a narrow image the legend can reach past the left margin; the width then becomes zero
    // instead of negative.
    g.drawText (data.title,
                juce::Rectangle<float> ((float) leftMargin, 8.0f,
                                        std::max (0.0f, legendLeft - 12.0f - (float) leftMargin), 20.0f),
                juce::Justification::centredLeft);
    g.setColour (PlotColours::mutedText);
    g.setFont (liberationSans (13.0f, false));
    g.drawText (data.caption, juce::Rectangle<int> (leftMargin, 37, width - leftMargin - rightMargin, 18),
                juce::Justification::centredLeft);
}
} // namespace

// Lows start at the largest float and highs at the lowest, so the first sample in a column
// replaces both. At least one column and one sample are assumed, which keeps the division and the
// last-column index in add valid.
WaveformColumns::WaveformColumns (int numColumns, juce::int64 totalSamples)
    : total (std::max<juce::int64> (1, totalSamples)),
      low ((size_t) std::max (1, numColumns), std::numeric_limits<float>::max()),
      high ((size_t) std::max (1, numColumns), std::numeric_limits<float>::lowest())
{}

void WaveformColumns::add (const juce::AudioBuffer<float>& block, juce::int64 position)
{
    const auto columns = (juce::int64) low.size();

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const float* x = block.getReadPointer (ch);

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            // Multiplies before dividing, in 64 bits, to keep the fraction: of 1000 samples over
            // 10 columns, sample 250 goes to column 2. Samples at or past the total land in the
            // last column. All channels merge into the same extremes.
            const auto column = (size_t) std::min (columns - 1, (position + i) * columns / total);
            low[column] = std::min (low[column], x[i]);
            high[column] = std::max (high[column], x[i]);
        }
    }
}

PlotLayout PlotLayout::forSize (int width, int height)
{
    const auto area = juce::Rectangle<int> (width, height)
                          .withTrimmedLeft (leftMargin)
                          .withTrimmedRight (rightMargin)
                          .withTrimmedTop (topBand)
                          .withTrimmedBottom (bottomBand);
    const int paneHeight = (area.getHeight() - paneGap) / 2;
    // The input pane hangs from the top and the output pane sits on the bottom, so an odd leftover
    // pixel widens the gap. At 1200 by 640 the area is 1126 by 532 and each pane is 258 high, the
    // output starting at y 336.
    return { area.withHeight (paneHeight), area.withTrimmedTop (area.getHeight() - paneHeight) };
}

juce::Image drawPlot (const PlotData& data, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (PlotColours::background);

    const auto layout = PlotLayout::forSize (width, height);
    const TimeAxis axis { layout.inputPane,
                          (double) std::max<juce::int64> (1, data.length) / layout.inputPane.getWidth() };
    // Aims for a label about every 110 pixels, and at least two steps: a 1126 pixel pane asks for
    // 10, so 8 seconds get a step of 1 second.
    const double step =
        niceStep ((double) data.length / data.sampleRate, std::max (2, layout.inputPane.getWidth() / 110));

    for (const auto* pane : { &layout.inputPane, &layout.outputPane })
    {
        g.setColour (PlotColours::pane);
        g.fillRect (*pane);
    }

    // Bands go over the pane fill but under the grid, waves and labels, which would otherwise be
    // tinted or hidden.
    shadeSegments (g, layout, axis, data);

    for (const auto* pane : { &layout.inputPane, &layout.outputPane })
        drawGrid (g, *pane, axis, step * data.sampleRate, data.length);

    markSegmentStarts (g, layout.outputPane, axis, data);

    drawWave (g, layout.inputPane, data.input, PlotColours::input);
    drawWave (g, layout.outputPane, data.output, PlotColours::output);
    drawPaneFrame (g, layout.inputPane, "input");
    drawPaneFrame (g, layout.outputPane, "output");
    drawTimeLabels (g, layout, axis, step, data);
    const bool hasSources = std::any_of (data.segments.begin(), data.segments.end(),
                                         [] (const Segment& s) { return s.reversed && s.captured; });
    // The legend is drawn while the arguments are evaluated, so its left edge is known before the
    // title is fitted beside it.
    drawTitle (g, data, width, drawLegend (g, width, hasSources));
    return image;
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}
} // namespace render
