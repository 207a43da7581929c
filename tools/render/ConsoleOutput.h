#pragma once

#include "plugin/UlvaneAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <ostream>

namespace render
{
// A one-line bar that redraws itself in place. It shows up only once a render has taken a second,
// so quick renders print nothing but their summary.
class ProgressBar
{
public:
    ProgressBar (std::ostream& stream, bool enabled);

    void update (juce::int64 done, juce::int64 total);
    void finish();

private:
    std::ostream& stream;
    bool enabled;
    bool shown = false;
    double started;
    double lastDrawn = 0;
};

// "[#########.........]  45%" for `fraction` of the work, `width` characters between the brackets.
juce::String progressLine (double fraction, int width);

// A number with at most two decimals and no trailing zeros: "120", "97.5", "-45".
juce::String plainNumber (double value);

struct RenderSummary
{
    juce::String input, output;
    double audioSeconds = 0, wallSeconds = 0, sampleRate = 44100;
    int numChannels = 2, latency = 0, reversed = 0;
    bool compensated = false, reversedIsLowerBound = false;
    std::optional<uint32_t> randomSeed; // set when the random trigger was in use
};

juce::String summaryLine (const RenderSummary& summary);

// The settings in effect, the way the plug-in names them: "Beat 1/4 at 120 BPM · Trigger Alternating · ..."
juce::String describeSettings (const UlvaneAudioProcessor& processor, double tempo, bool playing);
} // namespace render
