/*
 * Puts the processor in front of hosts that misbehave: useless tempos, missing positions, blocks
 * larger than announced, absurd sample rates and non-finite audio. Most tests first bring the
 * processor into a normal state, then introduce the fault and check what it holds on to. Several
 * go on with good input afterwards, because a fault must not leave a lasting trace in delay lines,
 * level followers or engine lengths. Reported latency is checked alongside the audio, since it has
 * to match the real delay of the dry path.
 */
#include "ProcessorHarness.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace processortest;

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The list goes beyond zero, negative and non-finite values: 1e-300 and 0.5 are positive and
// finite but still too slow to use. In each case the last good tempo stays in force, here 120 BPM,
// with 11025 samples for "1/8" and 88200 for one bar.
TEST (HostFaults, UnusableTempoKeepsTheLastLengthAndLatency)
{
    for (double bpm : { 0.0, -120.0, nan, inf, -inf, 1e-300, 0.5 })
    {
        Harness h;
        *h.processor.timeAlignParam = true;
        *h.processor.sizeBeatsParam = 4; // 1/8
        h.prepare();
        h.runSilence (512);
        ASSERT_EQ (h.processor.engines[0].getSegmentLength(), 11025);
        ASSERT_EQ (h.processor.latencyOfLastBlock(), 88200);

        h.playHead.bpm = bpm;
        // 30000 samples pass two segments of 11025, so a length merely waiting for the next
        // segment would have shown up by now.
        h.runSilence (30000);

        for (const auto& engine : h.processor.engines)
        {
            EXPECT_EQ (engine.getSegmentLength(), 11025) << bpm;
            // -1 means that no new length is waiting, so the bad tempo was not stored for later
            // either.
            EXPECT_EQ (engine.getPendingLength(), -1) << bpm;
        }

        EXPECT_EQ (h.processor.latencyOfLastBlock(), 88200) << bpm;

        h.playHead.bpm = 60.0;
        h.runSilence (512);
        // One bar at 60 BPM lasts four seconds, 4 * 44100 = 176400 samples. The latency must
        // follow in the first block with the good tempo.
        EXPECT_EQ (h.processor.latencyOfLastBlock(), 176400) << bpm << ": a usable tempo takes over again";
    }
}

// A position that lacks only the tempo is a different case from no position at all. Here nothing
// was given before, and 120 BPM fills the gap: 22050 samples for the default "1/4" and 88200 for
// one bar.
TEST (HostFaults, PositionWithoutTempoCountsAsOneHundredTwentyBpm)
{
    Harness h;
    *h.processor.timeAlignParam = true;
    h.playHead.bpm.reset();
    h.prepare();
    h.runSilence (64);
    EXPECT_EQ (h.processor.latencyOfLastBlock(), 88200);
    EXPECT_EQ (h.processor.engines[0].getSegmentLength(), 22050);
}

// LV2 hosts send a position only when tempo or transport change: the blocks in between keep the
// tempo and transport last given, for the latency and for note-value lengths alike.
TEST (HostFaults, BlocksWithoutAPositionKeepTheLastOneGiven)
{
    Harness h;
    *h.processor.timeAlignParam = true;
    h.playHead.playing = true;
    h.prepare (48000.0, 256);
    h.runSilence (256);
    h.playHead.hasPosition = false;

    for (int block = 0; block < 20; ++block)
    {
        h.runSilence (256);
        // At 48000 Hz and 120 BPM a beat is 24000 samples and a bar four times that.
        ASSERT_EQ (h.processor.latencyOfLastBlock(), 96000) << "one bar at 120 BPM, block " << block;
        ASSERT_TRUE (h.processor.wasPlaying);
    }

    *h.processor.sizeBeatsParam = 4; // 1/8
    // The note value changes while no position arrives, so its length must come from the
    // remembered tempo. The run is longer than one "1/4" segment of 24000 samples, which leaves
    // time for the new length to take over at a segment start.
    h.runSilence (30000);

    for (const auto& engine : h.processor.engines)
        EXPECT_EQ (engine.getSegmentLength(), 12000) << "1/8 at the last tempo given";
}

struct Schedule
{
    const char* name;
    int mode, triggerType;
    bool stuck, timeAlign;
};

// GoogleTest finds this function through the argument's namespace, so it must stay beside
// Schedule. Without it a failure would print the raw bytes of the struct instead of its name.
void PrintTo (const Schedule& c, std::ostream* os)
{
    *os << c.name;
}

class OversizedBlocks : public ::testing::TestWithParam<Schedule>
{
};

// A host announcing 256 samples and sending 1000 at once must get what 256, 256, 256, 232 give.
TEST_P (OversizedBlocks, AreProcessedAsAnnouncedSizePieces)
{
    const auto s = GetParam();
    // Both processors get identical settings and input and differ only in how the input is cut
    // into blocks.
    Harness whole, pieces;

    for (auto* h : { &whole, &pieces })
    {
        *h->processor.modeParam = s.mode;
        *h->processor.triggerTypeParam = s.triggerType;
        *h->processor.stuckParam = s.stuck;
        *h->processor.timeAlignParam = s.timeAlign;
        *h->processor.sizeParam = 0.0f;
        *h->processor.sizeBeatsParam = 0;
        *h->processor.mixParam = 70.0f;
        h->prepare (44100.0, 256);

        // The engines of one processor get different seeds, 10 and 11, but the same pair is used
        // in both processors. Otherwise the random trigger draws would differ, and the outputs
        // could not be compared.
        for (size_t ch = 0; ch < 2; ++ch)
            h->processor.engines[ch].seedRandom ((uint32_t) ch + 10);
    }

    const Channels input { noise (40000, 8, 0.9f), noise (40000, 9, 0.9f) };
    // 20000 is a multiple of 1000, so both block patterns end exactly here: 20 oversized blocks on
    // one side, 80 smaller ones on the other. The transport change then reaches both at the same
    // sample.
    const int halfway = 20000;
    const Channels firstHalf { { input[0].begin(), input[0].begin() + halfway },
                               { input[1].begin(), input[1].begin() + halfway } };
    const Channels secondHalf { { input[0].begin() + halfway, input[0].end() },
                                { input[1].begin() + halfway, input[1].end() } };

    // The transport starts halfway, at the start of an oversized block.
    const std::vector<int> announced { 256, 256, 256, 232 };
    auto a = whole.run (firstHalf, 1000);
    auto b = pieces.run (firstHalf, announced);
    // In the oversized run the first block after this is 1000 samples long. The start must restart
    // the grid once, at its first sample, and not again for each 256-sample piece.
    whole.playHead.playing = pieces.playHead.playing = true;
    const auto a2 = whole.run (secondHalf, 1000);
    const auto b2 = pieces.run (secondHalf, announced);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        a[ch].insert (a[ch].end(), a2[ch].begin(), a2[ch].end());
        b[ch].insert (b[ch].end(), b2[ch].begin(), b2[ch].end());
        EXPECT_EQ (std::memcmp (a[ch].data(), b[ch].data(), a[ch].size() * sizeof (float)), 0)
            << s.name << ", channel " << ch;
        // Two processors that passed their input straight through would also agree with each
        // other, so the output must differ from the input as well.
        EXPECT_NE (a[ch], input[ch]) << s.name << ": the effect did something";
    }
}

INSTANTIATE_TEST_SUITE_P (EveryMode, OversizedBlocks,
                          ::testing::Values (Schedule { "Millisecond_All", 0, 0, false, false },
                                             Schedule { "Beat_Alternating_TimeAlign", 1, 1, false, true },
                                             Schedule { "Level_Random", 2, 2, false, false },
                                             Schedule { "Beat_All_Stuck", 1, 0, true, true }),
                          namedByPrintTo);

// Anything below 1000 Hz becomes 1000 and anything above 768000 becomes 768000, infinity included.
// NaN needs care because every ordering comparison with it is false, which lets it slip through a
// plain clamp; it must end up at 1000. Rates inside the range stay untouched. The history scales
// with the rate actually used, from 4000 samples at the bottom to 3072000 at the top.
TEST (HostFaults, UnusableSampleRatesAreClampedIntoTheSupportedRange)
{
    struct Case
    {
        double requested, used;
    };

    for (const Case c : { Case { 0.0, 1000.0 }, Case { -44100.0, 1000.0 }, Case { nan, 1000.0 }, Case { 0.001, 1000.0 },
                          Case { inf, 768000.0 }, Case { 1e12, 768000.0 }, Case { 6e8, 768000.0 },
                          Case { 768000.0, 768000.0 }, Case { 22050.0, 22050.0 } })
    {
        Harness h;
        *h.processor.timeAlignParam = true;
        *h.processor.modeParam = 0;
        h.prepare (c.requested, 512);
        EXPECT_EQ (h.processor.preparedSampleRate, c.used) << c.requested;
        EXPECT_EQ (h.processor.engines[0].getCapacity(), (int) (c.used * 4.0)) << c.requested;

        const auto output = h.run ({ noise (4096, 1), noise (4096, 2) }, 512);

        for (const auto& channel : output)
            for (float x : channel)
                ASSERT_TRUE (std::isfinite (x)) << c.requested;

        // One second with "Medium", at most what the Time Align lines delay (767999 samples).
        EXPECT_EQ (h.processor.latencyOfLastBlock(), std::min ((int) c.used, 767999)) << c.requested;
    }
}

// One bar at a slow tempo is longer than the Time Align lines (768000 samples): the latency
// reported must still be the dry path's real delay, so it is capped at what the lines delay.
TEST (HostFaults, ReportedLatencyIsTheDryDelayEvenBeyondTheLines)
{
    struct Case
    {
        double sampleRate, bpm;
    };

    // Both bars are longer than the lines: 24 s at 44100 Hz is 1058400 samples, and 6 s at 192000
    // Hz is 1152000.
    for (const auto c : { Case { 44100.0, 10.0 }, Case { 192000.0, 40.0 } })
    {
        Harness h;
        *h.processor.timeAlignParam = true;
        *h.processor.mixParam = 0.0f;
        h.playHead.bpm = c.bpm;
        h.prepare (c.sampleRate, 512);

        // The longest delay is one less than the line length, and the dry signal must come out
        // after exactly that many samples.
        const int latency = 768000 - 1;
        const int length = latency + 20000;
        const Channels input { noise (length, 1), noise (length, 2) };
        const auto output = h.run (input, 512);
        ASSERT_EQ (h.processor.latencyOfLastBlock(), latency) << c.bpm << " BPM";

        for (size_t ch = 0; ch < 2; ++ch)
            for (int i = latency; i < length; ++i)
                ASSERT_EQ (output[ch][(size_t) i], input[ch][(size_t) (i - latency)]) << c.bpm << " BPM, sample " << i;
    }
}

// The Time Align lines are silenced whole: a resume or reset followed by a longer delay must not
// reach back into what they held before.
TEST (HostFaults, NothingFromBeforeAResumeOrResetComesBack)
{
    for (const bool resume : { true, false })
    {
        Harness h;
        *h.processor.modeParam = 0; // Millisecond
        *h.processor.maxSizeParam = 1; // Medium: 44100 samples
        *h.processor.timeAlignParam = true;
        *h.processor.mixParam = 0.0f;
        h.prepare();
        // 102400 samples of noise are more than the 88200 that "Large" reaches back, so every
        // position the longer delay can read holds old audio. Clearing only the 44100 samples in
        // use so far would let the rest out.
        h.run ({ noise (200 * 512, 1), noise (200 * 512, 2) }, 512);

        *h.processor.maxSizeParam = 2; // Large: 88200 samples

        if (resume)
            h.prepare();
        else
            h.processor.reset();

        // Longer than the new delay of 88200, so the output covers the whole stretch in which old
        // audio could surface.
        const int length = 100000;
        const auto output = h.run (Channels (2, std::vector<float> ((size_t) length, 0.0f)), 512);

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < (size_t) length; ++i)
                ASSERT_EQ (output[ch][i], 0.0f)
                    << (resume ? "resume" : "reset") << ", channel " << ch << ", sample " << i;
    }
}

// The Time Align lines hold 768000 samples (17.4 s at 44.1 kHz) whether or not they delay: what the
// bad samples left in them must never come back out, not even a line length later.
TEST (HostFaults, NonFiniteOrHugeInputNeverComesBackOut)
{
    // 1e30 is finite, but its square overflows a float, so testing the input alone for infinity
    // would not keep the level calculation finite.
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e30f })
    {
        for (bool timeAlign : { false, true })
        {
            Harness h;
            *h.processor.modeParam = 2; // Level
            *h.processor.mixParam = 50.0f;
            *h.processor.timeAlignParam = timeAlign;
            h.prepare();
            h.run ({ noise (5000, 1), noise (5000, 2) }, 512);

            auto burst = Channels (2, std::vector<float> (8, 0.25f));
            // The bad sample sits at a different place in each channel, with ordinary samples
            // around it, and the burst's own output has to be finite too.
            burst[0][3] = bad;
            burst[1][5] = bad;
            const auto burstOut = h.run (burst, 8);

            // 882000 samples, more than the 768000 the lines hold, so each slot written during the
            // burst comes round again before the test ends.
            const int clean = 20 * 44100;
            const auto output = h.run ({ noise (clean, 3), noise (clean, 4) }, 512);

            for (size_t ch = 0; ch < 2; ++ch)
            {
                for (size_t i = 0; i < burstOut[ch].size(); ++i)
                    ASSERT_TRUE (std::isfinite (burstOut[ch][i]))
                        << bad << ", channel " << ch << ", burst sample " << i;

                for (size_t i = 0; i < output[ch].size(); ++i)
                    ASSERT_TRUE (std::isfinite (output[ch][i]))
                        << bad << ", Time Align " << timeAlign << ", channel " << ch << ", " << i << " samples later";
            }
        }
    }
}

TEST (HostFaults, NonFiniteInputLeavesNoLastingDamage)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        Harness h;
        *h.processor.modeParam = 2; // Level, so the level follower matters
        *h.processor.sizeParam = 0.0f;
        *h.processor.triggerLevelParam = -20.0f;
        h.prepare();
        h.run ({ noise (5000, 1), noise (5000, 2) }, 512);

        Channels burst (2, std::vector<float> (100, bad));
        h.run (burst, 100);

        const int clean = 3 * 44100;
        const auto output = h.run ({ noise (clean, 3), noise (clean, 4) }, 512);

        // A running mean that takes in a NaN or an infinity never gets rid of it by itself. Being
        // above zero shows in addition that the follower is tracking the noise again and is not
        // stuck at its reset value.
        for (const auto& follower : h.processor.levelFollowers)
            EXPECT_TRUE (std::isfinite (follower.meanSquare) && follower.meanSquare > 0.0f) << bad;

        EXPECT_GE (h.processor.engines[0].getLevelTriggerIndex(), -1);

        // Only the last of the three seconds is checked here.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = (size_t) clean - 44100; i < (size_t) clean; ++i)
                ASSERT_TRUE (std::isfinite (output[ch][i])) << bad << ", channel " << ch << ", sample " << i;

        // The level trigger works again: silence, then a loud block, crosses at its first sample.
        h.run ({ std::vector<float> (44100, 0.0f), std::vector<float> (44100, 0.0f) }, 512);
        // After a second of zeros the level is far below the -20 dB trigger, so only a follower
        // that has recovered can rise past it within these 64 samples.
        h.run ({ std::vector<float> (64, 0.9f), std::vector<float> (64, 0.9f) }, 64);
        EXPECT_GE (h.processor.engines[0].getLevelTriggerIndex(), 0) << bad;
    }
}
} // namespace
