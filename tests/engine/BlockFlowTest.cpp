/*
 * Drives a whole processor through the shared harness and checks how parameters, tempo and
 * transport become segment lengths, reported latency, dry delay and trigger positions. A test sets
 * parameters and play head, calls prepare, runs blocks, then reads either the output or the state
 * of the processor and its two engines. Settings that must hold from the first block are therefore
 * made before prepare, while tests about a change make it between two runs or from inside the play
 * head callback. Expected numbers are in samples, at 44100 Hz unless a test says otherwise.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>

using namespace processortest;

namespace
{
// Choice indices, as the parameters take them.
constexpr int millisecond = indexOf (TimeMode::millisecond), beat = indexOf (TimeMode::beat),
              level = indexOf (TimeMode::level);
constexpr int small = indexOf (MaxSize::small), medium = indexOf (MaxSize::medium), large = indexOf (MaxSize::large);

// Stricter than comparing the vectors with ==, which takes 0.0 and -0.0 as equal and a NaN as
// different from itself. The size check has to come first, since memcmp reads a.size() floats from
// both buffers.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// "Size" runs from 0.02 s up to the longest time "Max Size" allows. Halfway on "Medium" that is
// 0.02 + 0.5 * (1 - 0.02) = 0.51 s, or 22491 samples. Fractions are cut off, not rounded, so a
// product a hair under a whole number loses a sample: the top of "Small" gives 22049, not 22050.
TEST (BlockFlow, SizeGivesTheWorkedSegmentLengths)
{
    struct Case
    {
        float size;
        int maxSize;
        int length;
    };

    // The single-precision 0.02 s start makes "Size" 0 881 samples at 44100 Hz, not 882.
    for (const Case c : { Case { 0.0f, small, 881 }, Case { 0.0f, medium, 881 }, Case { 0.0f, large, 881 },
                          Case { 0.5f, medium, 22491 }, Case { 1.0f, small, 22049 }, Case { 1.0f, medium, 44100 },
                          Case { 1.0f, large, 88200 } })
    {
        Harness h;
        *h.processor.modeParam = millisecond;
        *h.processor.sizeParam = c.size;
        *h.processor.maxSizeParam = c.maxSize;
        h.prepare();
        h.runSilence (64);

        for (const auto& engine : h.processor.engines)
            EXPECT_EQ (engine.getSegmentLength(), c.length) << "size " << c.size << ", max size " << c.maxSize;
    }
}

// The values come in groups of triplet, straight and dotted, so the list does not rise steadily:
// around the quarter note it reads 14700, 22050, 33075. Half samples are cut off, as in 5512 for
// 5512.5 and 16537 for 16537.5. The last entry is a whole bar, four times 22050.
TEST (BlockFlow, NoteValuesAtOneHundredTwentyBpm)
{
    Harness h;
    h.prepare();
    const int expected[] { 3675, 5512, 8268, 7350, 11025, 16537, 14700, 22050, 33075, 29400, 44100, 66150, 88200 };

    for (int index = 0; index < 13; ++index)
        EXPECT_EQ (h.processor.noteLengthInSamples (2.0, index), expected[index]) << "note value " << index;

    // An index halfway between two note values picks the upper one, so 6.5 means entry 7 with
    // 22050 samples. Truncating, or rounding halves to even, would pick entry 6 and give 14700.
    EXPECT_EQ (h.processor.noteLengthInSamples (2.0, 6.5), expected[7]) << "halves round away from zero";
}

TEST (BlockFlow, PreparedEnginesUseTenMillisecondFadesAndFourSecondsOfHistory)
{
    Harness h;
    h.prepare (44100.0);

    for (const auto& engine : h.processor.engines)
    {
        EXPECT_EQ (engine.getFadeLength(), 441);
        EXPECT_EQ (engine.getCapacity(), 176400);
    }
}

// Latency depends on mode and "Max Size", not on the current "Size", so moving "Size" leaves it
// alone. "Small" reports 22050 although its longest segment is 22049. In Beat mode one bar counts,
// 88200 samples at 120 BPM, whatever "Max Size" says. With no play head at all the figure is 1764,
// unlike a position that merely lacks a tempo, which counts as 120 BPM.
TEST (BlockFlow, ReportedLatencyIsTheLongestPossibleSegment)
{
    struct Case
    {
        const char* name;
        int mode, maxSize;
        bool timeAlign, hasPlayHead;
        int latency;
    };

    for (const Case c :
         { Case { "Time Align off", millisecond, large, false, true, 0 },
           Case { "Small", millisecond, small, true, true, 22050 },
           Case { "Medium", millisecond, medium, true, true, 44100 }, Case { "Large", level, large, true, true, 88200 },
           Case { "Beat at 120 BPM", beat, medium, true, true, 88200 },
           Case { "Beat without play head", beat, medium, true, false, 1764 } })
    {
        Harness h;
        *h.processor.modeParam = c.mode;
        *h.processor.maxSizeParam = c.maxSize;
        *h.processor.timeAlignParam = c.timeAlign;
        // The play head must be in place before prepare, because the latency is checked once
        // before any block has run.
        h.processor.setPlayHead (c.hasPlayHead ? &h.playHead : nullptr);
        h.prepare();
        EXPECT_EQ (h.processor.getLatencySamples(), c.latency) << c.name << ", after prepareToPlay";
        h.runSilence (64);
        EXPECT_EQ (h.processor.latencyOfLastBlock(), c.latency) << c.name << ", after a block";
    }
}

// A host's play head called while the block is under way, at which moment a parameter changes (as
// another thread may change it at any moment of a block).
struct PlayHeadChangingAParameter : FakePlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        // The exchange empties the function before calling it, so the change happens once even if
        // the position is asked for again, and later blocks run undisturbed. The member is mutable
        // because getPosition is const.
        if (auto change = std::exchange (duringTheBlock, nullptr))
            change();

        return FakePlayHead::getPosition();
    }

    mutable std::function<void()> duringTheBlock;
};

// Whatever moment of a block a change lands in, the whole block runs on one setting: engines,
// reported latency and Time Align delays agree, and the change takes effect at the next block.
TEST (BlockFlow, AParameterChangedMidBlockTakesEffectWholeAtTheNext)
{
    struct Case
    {
        int from, to;
        int latencyFrom, latencyTo;
    };

    for (const auto c : { Case { millisecond, beat, 44100, 88200 }, Case { beat, level, 88200, 44100 } })
    {
        Harness h;
        PlayHeadChangingAParameter playHead;
        h.processor.setPlayHead (&playHead);
        *h.processor.modeParam = c.from;
        *h.processor.timeAlignParam = true;
        h.prepare();
        h.runSilence (512);

        playHead.duringTheBlock = [&] { *h.processor.modeParam = c.to; };
        h.runSilence (512);
        EXPECT_EQ (indexOf (h.processor.engines[0].getTimeMode()), c.from);
        EXPECT_EQ (h.processor.latencyOfLastBlock(), c.latencyFrom) << "the block ran on mode " << c.from;
        // The offset is what remains of the latency after the segment's own length. In Beat mode
        // with a "1/4" segment that is 88200 - 22050 = 66150. An offset computed from the new mode
        // with a segment from the old one would miss this sum.
        EXPECT_EQ (h.processor.alignOffset, c.latencyFrom - h.processor.engines[0].getSegmentLength());

        h.runSilence (512);
        EXPECT_EQ (indexOf (h.processor.engines[0].getTimeMode()), c.to);
        EXPECT_EQ (h.processor.latencyOfLastBlock(), c.latencyTo);
    }
}

TEST (BlockFlow, SwitchingTimeAlignOnInBeatModeReportsOneBar)
{
    Harness h;
    h.prepare();
    h.runSilence (64);
    EXPECT_EQ (h.processor.latencyOfLastBlock(), 0);
    *h.processor.timeAlignParam = true;
    h.runSilence (64);
    EXPECT_EQ (h.processor.latencyOfLastBlock(), 88200);
}

TEST (BlockFlow, BeatGridRestartsWhenTheTransportStarts)
{
    // "1/4" at 120 BPM: 22050 samples. The transport starts in the block that begins at sample 1000.
    Harness h;
    // The announced block size exceeds the 21538 samples of the longest run below.
    h.prepare (44100.0, 32768);
    h.runSilence (1000, 0.1f);
    h.playHead.playing = true;
    h.runSilence (512, 0.1f);
    h.runSilence (22050 - 512, 0.1f);
    // This is what tells a restarted grid from the old one. Counted from prepare, a segment would
    // have started at sample 22050 and be playing by now. Counted from the transport start at
    // 1000, the first one is due at 23050, which is the very next sample.
    EXPECT_FALSE (h.processor.engines[0].isPlayingSegment()) << "22050 samples without a start";
    h.runSilence (1, 0.1f);

    for (const auto& engine : h.processor.engines)
    {
        EXPECT_TRUE (engine.isPlayingSegment());
        EXPECT_EQ (engine.getSamplesIntoSegment(), 1) << "started 22050 samples after the start block's first sample";
    }
}

TEST (BlockFlow, MixZeroWithoutTimeAlignIsTheInputBitForBit)
{
    for (int mode : { millisecond, beat, level })
    {
        for (int trigger : { 0, 1, 2 })
        {
            Harness h;
            *h.processor.mixParam = 0.0f;
            *h.processor.modeParam = mode;
            *h.processor.triggerTypeParam = trigger;
            *h.processor.sizeParam = 0.0f;
            *h.processor.sizeBeatsParam = 0;
            h.prepare();
            // With both sizes at their minimum, 20000 samples span 22 whole segments of 881 in
            // Millisecond mode and 5 of 3675 in Beat mode. The engines thus have segments to play
            // while the output must still equal the input.
            const Channels input { noise (20000, 1), noise (20000, 2) };
            const auto output = h.run (input, 512);

            for (int ch = 0; ch < 2; ++ch)
                EXPECT_TRUE (sameBits (output[(size_t) ch], input[(size_t) ch]))
                    << "mode " << mode << ", trigger " << trigger;
        }
    }
}

TEST (BlockFlow, TimeAlignDelaysTheDrySignalByExactlyTheReportedLatency)
{
    struct Case
    {
        int mode, maxSize;
        int latency;
    };

    for (const Case c :
         { Case { millisecond, medium, 44100 }, Case { millisecond, small, 22050 }, Case { beat, medium, 88200 } })
    {
        Harness h;
        *h.processor.mixParam = 0.0f;
        *h.processor.timeAlignParam = true;
        *h.processor.modeParam = c.mode;
        *h.processor.maxSizeParam = c.maxSize;
        *h.processor.sizeParam = 0.3f;
        h.prepare();
        // Read before the audio below is run, so the latency has to be right as soon as prepare
        // returns.
        ASSERT_EQ (h.processor.latencyOfLastBlock(), c.latency);

        const int length = c.latency + 30000;
        const Channels input { noise (length, 3), noise (length, 4) };
        const auto output = h.run (input, 512);

        for (int ch = 0; ch < 2; ++ch)
        {
            // The expected output is one latency of zeros followed by the input without its last
            // latency samples, which keeps both lengths equal. The 30000 samples beyond the
            // latency are the part where delayed audio is compared.
            std::vector<float> expected ((size_t) c.latency, 0.0f);
            expected.insert (expected.end(), input[(size_t) ch].begin(), input[(size_t) ch].end() - c.latency);
            EXPECT_TRUE (sameBits (output[(size_t) ch], expected)) << "latency " << c.latency << ", channel " << ch;
        }
    }
}

TEST (BlockFlow, TimeAlignLinesEachReversedSegmentUpWithItsSource)
{
    // Fully wet, "Size" 0 (881 samples), "Small" (latency 22050). A segment starting at S is cut
    // from inputs S - 880 ... S and played reversed; Time Align moves it to output samples
    // S - 881 + 22050 ... S - 2 + 22050, over the dry audio it came from.
    Harness h;
    *h.processor.timeAlignParam = true;
    *h.processor.modeParam = millisecond;
    *h.processor.maxSizeParam = small;
    *h.processor.sizeParam = 0.0f;
    h.prepare();

    const int latency = 22050, segment = 881, fade = 441;
    const int length = latency + 10 * segment;
    // Each sample's value is its own index, so an output value tells which input sample it came
    // from. The largest is 30859, well within the range where a float holds whole numbers exactly.
    std::vector<float> ramp ((size_t) length);

    for (int i = 0; i < length; ++i)
        ramp[(size_t) i] = (float) i;

    const auto output = h.run ({ ramp, ramp }, 512);

    for (int k = 1; k <= 8; ++k)
    {
        const int start = k * segment;

        for (int j = fade; j < segment - fade; ++j)
            ASSERT_EQ (output[0][(size_t) (start - segment + latency + j)], (float) (start - j))
                << "segment " << k << ", step " << j;
    }
}

// Both engines get one shared index. The first channel wins even when the second crosses earlier:
// with clicks at 50 and 10 the result is 50, and the second channel counts only if the first has
// no crossing. The input is a single block, so its sample numbers can be compared with the index
// directly.
TEST (BlockFlow, LevelTriggerIndexIsTheFirstCrossingOfTheFirstChannelThatHasOne)
{
    struct Case
    {
        int spike0, spike1; // sample of a loud click per channel, -1 for none
        int expected;
    };

    for (const Case c : { Case { -1, 10, 10 }, Case { 50, 10, 50 }, Case { -1, -1, -1 }, Case { 7, -1, 7 } })
    {
        Harness h;
        *h.processor.modeParam = level;
        h.prepare();
        Channels input (2, std::vector<float> (128, 0.0f));

        if (c.spike0 >= 0)
            input[0][(size_t) c.spike0] = 100.0f;

        if (c.spike1 >= 0)
            input[1][(size_t) c.spike1] = 100.0f;

        h.run (input, 128);

        for (const auto& engine : h.processor.engines)
            EXPECT_EQ (engine.getLevelTriggerIndex(), c.expected) << c.spike0 << " / " << c.spike1;
    }
}

TEST (BlockFlow, SteadySineTriggersOnlyAboveTheTriggerLevel)
{
    for (float amplitude : { 0.5f, 0.25f })
    {
        Harness h;
        *h.processor.modeParam = level;
        h.prepare();
        // 441 Hz at 44100 Hz repeats every 100 samples, so the buffer holds 441 whole periods.
        // Running it twice gives two seconds without a phase jump, and the level has settled when
        // the index is read.
        std::vector<float> sine (44100);

        for (size_t i = 0; i < sine.size(); ++i)
            sine[i] =
                amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * (double) i / 44100.0);

        h.run ({ sine, sine }, 512);
        h.run ({ sine, sine }, 512);
        EXPECT_EQ (h.processor.engines[0].getLevelTriggerIndex() >= 0, amplitude > 0.3163f) << amplitude;
    }
}

TEST (BlockFlow, MonoLayoutRunsTheFirstEngineOnlyButBothFollowTheTempo)
{
    Harness h (1);
    ASSERT_EQ (h.processor.getTotalNumInputChannels(), 1);
    h.playHead.bpm = 100.0;
    *h.processor.mixParam = 50.0f;
    h.prepare();
    const auto output = h.run ({ noise (30000, 5) }, 512);

    EXPECT_GT (h.processor.engines[0].getInputDelay().writeIndex, 0);
    EXPECT_EQ (h.processor.engines[1].getInputDelay().writeIndex, 0) << "the second engine processes nothing";

    // Both engines must take the tempo, 44100 * 60 / 100 = 26460, although only the first is given
    // audio.
    for (const auto& engine : h.processor.engines)
        EXPECT_EQ (engine.getSegmentLength(), 26460) << "1/4 at 100 BPM";

    // The first segment starts at sample 26460, inside the 30000 samples, so a half wet mix has to
    // differ from the input.
    EXPECT_NE (output[0], noise (30000, 5));
}
} // namespace
