// A render is the processor run over the file's samples in blocks, nothing more: no sample is lost,
// moved, converted or touched on the way through files, blocks and the host's transport.
#include "RenderTestSupport.h"

#include "plugin/ParameterTables.h"
#include "tests/support/TestNames.h"

#include <functional>

namespace rendertest
{
namespace
{
// Goes both to the renderer as --seed and to the reference run; with two different values the
// random case would no longer match.
constexpr uint32_t seed = 7;

// Turns seconds into the 0 to 1 position that the size parameter takes within the range of the
// given max size. In a range from 0.1 to 0.5, for instance, 0.3 becomes 0.5. Nothing is clamped,
// so seconds outside the range give a result below 0 or above 1.
float sizeProportion (double seconds, int maxSize)
{
    const auto range = maxSizeRanges[(size_t) maxSize];
    return (float) ((seconds - range.start) / (range.end - range.start));
}

// Each case states its settings twice, as options for the renderer and as direct parameter changes
// for the reference processor, and the two must be changed together. The same goes for tempo and
// playing: a case without --tempo or --stopped has to carry the renderer's defaults, 120 and true.
// The block size is not among the options because the test adds it.
struct EquivalenceCase
{
    const char* name;
    int numChannels;
    double sampleRate;
    int blockSize;
    double tempo;
    bool playing;
    juce::StringArray options;
    std::function<void (UlvaneAudioProcessor&)> setParameters;
};

void PrintTo (const EquivalenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Cases that give --size without --max-size compute their proportion with range 1, so they rely on
// that being the default. Block sizes such as 441 do not divide the input: 2.3 s at 48 kHz makes
// 250 full blocks and a shorter last one.
const EquivalenceCase equivalenceCases[] {
    { "BeatQuarterAlternating",
      2,
      44100,
      512,
      120,
      true,
      { "--mode", "beat", "--size-beats", "1/4", "--trigger", "alternating", "--tempo", "120" },
      [] (auto& p) {
          *p.modeParam = indexOf (TimeMode::beat);
          *p.sizeBeatsParam = sizeBeatsChoices.indexOf ("1/4");
          *p.triggerTypeParam = indexOf (TriggerType::alternating);
      } },
    { "LevelMonoOddBlocks",
      1,
      48000,
      441,
      120,
      true,
      { "--mode", "level", "--trigger-level", "-20", "--size", "0.25" },
      [] (auto& p) {
          *p.modeParam = indexOf (TimeMode::level);
          *p.triggerLevelParam = -20.0f;
          *p.sizeParam = sizeProportion (0.25, 1);
      } },
    { "MillisecondStuckAt96k",
      2,
      96000,
      1000,
      120,
      true,
      { "--mode", "millisecond", "--size", "0.3", "--max-size", "small", "--stuck", "on" },
      [] (auto& p) {
          *p.modeParam = indexOf (TimeMode::millisecond);
          *p.maxSizeParam = 0;
          *p.sizeParam = sizeProportion (0.3, 0);
          *p.stuckParam = true;
      } },
    { "RandomSmallBlocks",
      2,
      44100,
      64,
      120,
      true,
      { "--mode", "millisecond", "--size", "0.1", "--trigger", "random" },
      [] (auto& p) {
          *p.modeParam = indexOf (TimeMode::millisecond);
          *p.sizeParam = sizeProportion (0.1, 1);
          *p.triggerTypeParam = indexOf (TriggerType::random);
      } },
    { "StoppedTimeAlignedHalfMix",
      2,
      44100,
      2048,
      90,
      false,
      { "--size-beats", "1/8", "--tempo", "90", "--stopped", "--time-align", "on", "--mix", "60" },
      [] (auto& p) {
          *p.sizeBeatsParam = sizeBeatsChoices.indexOf ("1/8");
          *p.timeAlignParam = true;
          *p.mixParam = 60.0f;
      } },
};

class RenderEquivalence : public testing::TestWithParam<EquivalenceCase>
{
};

TEST_P (RenderEquivalence, OutputFileHoldsExactlyWhatTheProcessorProduces)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    const auto input = testSignal (c.numChannels, (int) (c.sampleRate * 2.3), c.sampleRate);
    // 32-bit float stores the samples as they are, so the reference below can run on the signal
    // itself without reading the file back.
    writeAudio (folder / "in.wav", input, c.sampleRate, 32);

    auto args = juce::StringArray {
        folder.path ("in.wav"), folder.path ("out.wav"), "--quiet", "--block", juce::String (c.blockSize), "--seed",
        juce::String (seed)
    };
    args.addArray (c.options);
    const auto result = runRender (args);
    ASSERT_EQ (result.status, 0) << result.err;

    UlvaneAudioProcessor reference;
    c.setParameters (reference);
    FixedTransport transport (c.tempo, c.playing);
    // Runs after the parameters are set, since this call prepares the processor and seeds its
    // random trigger before the first block.
    const auto expected = processInBlocks (reference, transport, input, c.sampleRate, c.blockSize, seed);

    const auto rendered = readAudio (folder / "out.wav");
    // The loop below indexes the rendered channels by the expected ones, so a different count must
    // stop the test.
    ASSERT_EQ (rendered.channels.size(), expected.size());

    for (size_t ch = 0; ch < expected.size(); ++ch)
        EXPECT_EQ (firstDifference (rendered.channels[ch], expected[ch]), -1) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P (Settings, RenderEquivalence, testing::ValuesIn (equivalenceCases), namedByPrintTo);

// The random trigger follows --seed: the same seed gives the same render, another seed another one.
TEST (RenderSeed, RepeatsWithTheSameSeedAndVariesWithAnother)
{
    ScratchFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, 44100 * 3, 44100), 44100, 32);

    // Each run reads the same input and writes under its own name, so only the seed can make the
    // results differ.
    const auto renderWithSeed = [&] (const char* seedText, const char* name) {
        const auto result = runRender ({ folder.path ("in.wav"), folder.path (name), "--quiet", "--mode", "millisecond",
                                         "--size", "0.05", "--trigger", "random", "--seed", seedText });
        EXPECT_EQ (result.status, 0) << result.err;
        return readAudio (folder / name).channels;
    };

    const auto first = renderWithSeed ("11", "a.wav");
    EXPECT_EQ (firstDifference (first[0], renderWithSeed ("11", "b.wav")[0]), -1);
    // Three seconds have room for 60 segments of 0.05 s, enough random choices that two seeds
    // agreeing on all of them is very unlikely.
    EXPECT_NE (firstDifference (first[0], renderWithSeed ("12", "c.wav")[0]), -1);
}
} // namespace
} // namespace rendertest
