// Saved states written and read by the renderer are the plug-in's own, and --compensate removes
// exactly the latency Time Align reports.
#include "RenderTestSupport.h"

#include "plugin/ParameterTables.h"
#include "tests/support/TestNames.h"

namespace rendertest
{
namespace
{
// Reads a whole file for a byte-for-byte comparison. A failed read is recorded with EXPECT,
// because ASSERT cannot be used in a function that returns a value, so the caller still gets a
// block back and carries on.
juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

// Each test gets a scratch folder of its own with the same two-second stereo input, so files saved
// by one test cannot leak into another.
class SavedStates : public testing::Test
{
protected:
    void SetUp() override { writeAudio (folder / "in.wav", testSignal (2, 44100 * 2, 44100), 44100, 32); }

    CommandResult render (const juce::String& out, juce::StringArray options)
    {
        // The two paths go to the front in this order, input then output, ahead of whatever
        // options the test passed.
        options.insert (0, folder.path ("in.wav"));
        options.insert (1, folder.path (out));
        // The fixed seed makes the random trigger repeatable; without it two renders of the same
        // settings could not be compared sample by sample.
        options.addArray ({ "--quiet", "--seed", "3" });
        return runRender (options);
    }

    ScratchFolder folder;
    // One option for each of the nine parameters, so a parameter lost on the way into or out of a
    // state shows up. The size of 1.5 seconds relies on the large range, which runs from 0.02 to
    // 2.0 seconds.
    const juce::StringArray everyParameter {
        "--mode",     "level", "--trigger",    "random", "--mix",           "70",
        "--max-size", "large", "--size",       "1.5",    "--trigger-level", "-30",
        "--stuck",    "on",    "--time-align", "on",     "--size-beats",    "1/8t"
    };
};

TEST_F (SavedStates, SaveStateWritesWhatThePluginStoresForTheSameSettings)
{
    auto options = everyParameter;
    options.addArray ({ "--save-state", folder.path ("state.bin") });
    ASSERT_EQ (render ("out.wav", options).status, 0);

    // This instance is set through its parameter objects, without the command line, so it gives an
    // independent reference. Size is held as a position in its range: 1.5 seconds becomes 1.48 /
    // 1.98, about 0.747.
    UlvaneAudioProcessor plugin;
    *plugin.modeParam = indexOf (TimeMode::level);
    *plugin.triggerTypeParam = indexOf (TriggerType::random);
    *plugin.mixParam = 70.0f;
    *plugin.maxSizeParam = 2;
    *plugin.sizeParam = (float) ((1.5 - 0.02) / (2.0 - 0.02));
    *plugin.triggerLevelParam = -30.0f;
    *plugin.stuckParam = true;
    *plugin.timeAlignParam = true;
    *plugin.sizeBeatsParam = sizeBeatsChoices.indexOf ("1/8 trip");

    juce::MemoryBlock expected;
    plugin.getStateInformation (expected);
    EXPECT_EQ (fileBytes (folder / "state.bin"), expected);
}

TEST_F (SavedStates, RenderFromSavedStateRepeatsTheRenderThatSavedIt)
{
    auto options = everyParameter;
    options.addArray ({ "--save-state", folder.path ("first.bin") });
    ASSERT_EQ (render ("first.wav", options).status, 0);

    // No parameter option is repeated here, so the second render can only get its settings from
    // the saved state.
    const auto again =
        render ("again.wav", { "--state", folder.path ("first.bin"), "--save-state", folder.path ("again.bin") });
    ASSERT_EQ (again.status, 0) << again.err;

    // Saving again after loading must give the same bytes, which shows that no value drifts on its
    // way through the state.
    EXPECT_EQ (fileBytes (folder / "again.bin"), fileBytes (folder / "first.bin"));
    const auto first = readAudio (folder / "first.wav").channels;
    const auto second = readAudio (folder / "again.wav").channels;

    for (size_t ch = 0; ch < first.size(); ++ch)
        EXPECT_EQ (firstDifference (first[ch], second[ch]), -1) << "channel " << ch;
}

TEST_F (SavedStates, OptionsGivenWithAStateOverrideIt)
{
    auto options = everyParameter;
    options.addArray ({ "--save-state", folder.path ("state.bin") });
    ASSERT_EQ (render ("first.wav", options).status, 0);

    // The state has Time Align on and Mix at 70; with both overridden the render is the dry input.
    ASSERT_EQ (render ("dry.wav", { "--state", folder.path ("state.bin"), "--mix", "0", "--time-align", "off" }).status,
               0);

    const auto input = readAudio (folder / "in.wav").channels;
    const auto dry = readAudio (folder / "dry.wav").channels;

    for (size_t ch = 0; ch < input.size(); ++ch)
        EXPECT_EQ (firstDifference (dry[ch], input[ch]), -1) << "channel " << ch;
}

// One set of options with the delay it should cause. The delay is given in seconds, and the test
// turns it into samples at the case's own rate.
struct LatencyCase
{
    const char* name;
    double sampleRate;
    juce::StringArray options;
    double latencySeconds; // the longest segment the settings can produce
};

void PrintTo (const LatencyCase& c, std::ostream* os)
{
    *os << c.name;
}

// In beat mode the longest segment is a bar of four beats, so at 90 BPM the latency is 4 * 60 / 90
// = 2.667 seconds, or 128000 samples at 48000 Hz.
const LatencyCase latencyCases[] {
    { "MillisecondSmall", 44100, { "--mode", "millisecond", "--max-size", "small" }, 0.5 },
    { "MillisecondMedium", 48000, { "--mode", "millisecond", "--max-size", "medium" }, 1.0 },
    { "MillisecondLarge", 44100, { "--mode", "millisecond", "--max-size", "large" }, 2.0 },
    { "LevelMediumAt96k", 96000, { "--mode", "level" }, 1.0 },
    { "BeatBarAt120", 44100, { "--mode", "beat", "--tempo", "120" }, 4 * 60.0 / 120.0 },
    { "BeatBarAt90", 48000, { "--mode", "beat", "--tempo", "90" }, 4 * 60.0 / 90.0 },
};

class Compensation : public testing::TestWithParam<LatencyCase>
{
protected:
    // Renders the input dry (Mix 0) with Time Align on, so the output is the input delayed by the latency.
    Channels renderDry (bool compensate, Channels& input)
    {
        const auto& c = GetParam();
        // The input lasts 3.5 seconds, longer than the longest latency in the table (2.667
        // seconds), so some delayed signal is left to compare in every case.
        input = testSignal (2, (int) (c.sampleRate * 3.5), c.sampleRate);
        writeAudio (folder / "in.wav", input, c.sampleRate, 32);

        auto args = juce::StringArray {
            folder.path ("in.wav"), folder.path ("out.wav"), "--quiet", "--time-align", "on", "--mix", "0"
        };
        args.addArray (c.options);

        if (compensate)
            args.add ("--compensate");

        const auto result = runRender (args);
        EXPECT_EQ (result.status, 0) << result.err;
        return readAudio (folder / "out.wav").channels;
    }

    ScratchFolder folder;
};

TEST_P (Compensation, WithoutItTheOutputLagsByTheReportedLatency)
{
    // Rounded to the nearest sample, since a product such as 2.667 seconds times 48000 need not
    // come out as a whole number in floating point.
    const auto latency = (size_t) std::lround (GetParam().latencySeconds * GetParam().sampleRate);
    Channels input;
    const auto output = renderDry (false, input);

    for (size_t ch = 0; ch < input.size(); ++ch)
    {
        // The iterator arithmetic below needs equal lengths, so a mismatch has to stop the test
        // here.
        ASSERT_EQ (output[ch].size(), input[ch].size());
        const std::vector<float> silence (latency, 0.0f);
        EXPECT_EQ (firstDifference ({ output[ch].begin(), output[ch].begin() + (long) latency }, silence), -1);
        // The output is as long as the input, so the last stretch of input, one latency long, is
        // never heard and is left out. At 90 BPM that leaves 168000 - 128000 = 40000 samples to
        // compare.
        EXPECT_EQ (firstDifference ({ output[ch].begin() + (long) latency, output[ch].end() },
                                    { input[ch].begin(), input[ch].end() - (long) latency }),
                   -1)
            << "channel " << ch;
    }
}

TEST_P (Compensation, WithItTheOutputIsTheInputSampleForSample)
{
    Channels input;
    const auto output = renderDry (true, input);

    for (size_t ch = 0; ch < input.size(); ++ch)
        EXPECT_EQ (firstDifference (output[ch], input[ch]), -1) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P (Settings, Compensation, testing::ValuesIn (latencyCases), namedByPrintTo);

// With the latency removed, each reversed segment plays over the very stretch of input it was cut
// from: between its fades, output sample t of a segment cut at s is input sample s - (t - (s - L)).
TEST (CompensatedSegments, ReversedSegmentsCoverTheInputTheyWereCutFrom)
{
    ScratchFolder folder;
    const double sampleRate = 44100;
    const auto input = testSignal (1, (int) sampleRate * 4, sampleRate);
    writeAudio (folder / "in.wav", input, sampleRate, 32);

    const auto result =
        runRender ({ folder.path ("in.wav"), folder.path ("out.wav"), "--quiet", "--mode", "beat", "--size-beats",
                     "1/4", "--tempo", "120", "--trigger", "all", "--time-align", "on", "--compensate" });
    ASSERT_EQ (result.status, 0) << result.err;
    const auto rendered = readAudio (folder / "out.wav");
    const auto& out = rendered.channels[0];
    const auto& in = input[0];

    const long length = (long) (sampleRate / 2); // a quarter note at 120 BPM
    // Ten milliseconds, 441 samples, are skipped at both ends of a segment, where the fades change
    // the level. Skipping j = 0 also keeps the last segment, cut at the very end of the input,
    // from reading in[in.size()]. For the first segment, out[441] must equal in[21609].
    const long fade = (long) (sampleRate / 100);

    // Segments are cut on the beat grid from the second beat on.
    for (long start = length; start <= (long) in.size(); start += length)
        for (long j = fade; j < length - fade; ++j)
            ASSERT_EQ (out[(size_t) (start - length + j)], in[(size_t) (start - j)])
                << "segment cut at " << start << ", j " << j;
}
} // namespace
} // namespace rendertest
