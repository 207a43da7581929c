#pragma once

#include "SegmentTracker.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace render
{
// A signal reduced to what one pixel column shows: the lowest and highest sample of any channel
// among the samples that fall in the column.
class WaveformColumns
{
public:
    WaveformColumns (int numColumns, juce::int64 totalSamples);

    void add (const juce::AudioBuffer<float>& block, juce::int64 position);

    int size() const { return (int) low.size(); }
    bool hasData (int column) const { return low[(size_t) column] <= high[(size_t) column]; }
    float lowest (int column) const { return low[(size_t) column]; }
    float highest (int column) const { return high[(size_t) column]; }

private:
    juce::int64 total;
    std::vector<float> low, high;
};

struct PlotColours
{
    static inline const juce::Colour background { 0xffffffff }, pane { 0xfff6f7f9 }, grid { 0xffdde1e7 },
        frame { 0xffaab2bd }, text { 0xff1d232b }, mutedText { 0xff5c6673 }, input { 0xff2f5d9e },
        output { 0xff1b7f6e }, reversed { 0x40e8720c }, reversedEdge { 0xa0c65a00 }, source { 0x24e8720c };
};

// Where the two panes sit in an image of a given size; both span the same columns.
struct PlotLayout
{
    juce::Rectangle<int> inputPane, outputPane;

    static PlotLayout forSize (int width, int height);
};

struct PlotData
{
    WaveformColumns input, output;
    std::vector<Segment> segments;
    int compensation = 0;
    double sampleRate = 44100;
    juce::int64 length = 0;
    juce::String title, caption;
};

juce::Image drawPlot (const PlotData& data, int width, int height);

juce::MemoryBlock encodePng (const juce::Image& image);
} // namespace render
