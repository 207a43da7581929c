// The plot is a PNG of the size asked for, with both waveforms drawn across the whole time axis and
// the output shaded exactly where segments play reversed.
#include "RenderTestSupport.h"

#include "WaveformPlot.h"

namespace rendertest
{
namespace
{
constexpr int width = 900, height = 500;

struct Plot
{
    juce::Image image;
    render::PlotLayout layout = render::PlotLayout::forSize (width, height);

    // Columns of `pane` with at least one pixel of exactly `colour`.
    int columnsWith (const juce::Rectangle<int>& pane, juce::Colour colour) const
    {
        int count = 0;

        for (int x = pane.getX(); x < pane.getRight(); ++x)
            for (int y = pane.getY(); y < pane.getBottom(); ++y)
                if (image.getPixelAt (x, y) == colour)
                {
                    ++count;
                    break;
                }

        return count;
    }

    // Pixels of `pane` tinted by the segment shading: far redder than anything else in the plot.
    int shadedPixels (const juce::Rectangle<int>& pane) const
    {
        int count = 0;

        for (int x = pane.getX(); x < pane.getRight(); ++x)
            for (int y = pane.getY(); y < pane.getBottom(); ++y)
                if (const auto p = image.getPixelAt (x, y); p.getRed() > p.getBlue() + 25)
                    ++count;

        return count;
    }
};

Plot renderPlot (const ScratchFolder& folder, const juce::StringArray& options)
{
    writeAudio (folder / "in.wav", testSignal (2, 44100 * 3, 44100), 44100, 24);
    juce::StringArray args { folder.path ("in.wav"),
                             folder.path ("out.wav"),
                             "--quiet",
                             "--plot",
                             folder.path ("plot.png"),
                             "--plot-size",
                             juce::String (width) + "x" + juce::String (height) };
    args.addArray (options);
    const auto result = runRender (args);
    EXPECT_EQ (result.status, 0) << result.err;

    const auto file = folder / "plot.png";
    juce::FileInputStream stream (file);
    EXPECT_NE (juce::PNGImageFormat().canUnderstand (stream), false) << "not a PNG";
    return { juce::ImageFileFormat::loadFrom (file) };
}

TEST (Plot, IsAPngOfTheStatedSizeWithBothWaveformsAcrossTheTimeAxis)
{
    ScratchFolder folder;
    const auto plot = renderPlot (folder, { "--mode", "beat", "--trigger", "alternating" });
    ASSERT_TRUE (plot.image.isValid());
    EXPECT_EQ (plot.image.getWidth(), width);
    EXPECT_EQ (plot.image.getHeight(), height);

    // The test signal is never silent, so every column of both panes carries its waveform.
    const auto& input = plot.layout.inputPane;
    const auto& output = plot.layout.outputPane;
    EXPECT_GE (plot.columnsWith (input, render::PlotColours::input), input.getWidth() * 95 / 100);
    EXPECT_GE (plot.columnsWith (output, render::PlotColours::output), output.getWidth() * 95 / 100);
    EXPECT_EQ (plot.columnsWith (input, render::PlotColours::output), 0) << "output drawn in the input pane";
}

TEST (Plot, ShadesTheOutputOnlyWhereSegmentsPlayReversed)
{
    ScratchFolder folder;

    // Every quarter note from the second on plays reversed: most of the output pane is shaded.
    const auto reversed = renderPlot (folder, { "--mode", "beat", "--trigger", "all" });
    const auto area = reversed.layout.outputPane.getWidth() * reversed.layout.outputPane.getHeight();
    EXPECT_GT (reversed.shadedPixels (reversed.layout.outputPane), area / 2);

    // A trigger level the signal never reaches starts no segment: nothing is shaded anywhere.
    const auto untouched = renderPlot (folder, { "--mode", "level", "--trigger-level", "0" });
    EXPECT_EQ (untouched.shadedPixels (untouched.layout.outputPane), 0);
    EXPECT_EQ (untouched.shadedPixels (untouched.layout.inputPane), 0);
}
} // namespace
} // namespace rendertest
