/*
 * Drives whole engines with ramps, constants and noise, and checks exact output samples together
 * with the captured playback buffer. Each test builds its engine through makeEngine and feeds it
 * in chunks cut right after a segment start, because the buffer, direction and rate that the start
 * chose can then be read before the next start replaces them. The expectations share one timeline:
 * with length L, the first start falls on sample L, the capture includes that sample, and later
 * starts follow every L samples while the trigger accepts them. Settings such as Stuck or the
 * trigger type are changed between chunks so that they act on a known start.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace enginetest;

namespace
{
// At 100 Hz the crossfades last one sample, which leaves the playback part in plain view.
constexpr double tinyRate = 100.0;

TEST (ReverseEngine, RampExampleReversesTheCapturedSegment)
{
    // ramp (300) makes each input equal to its own index, so an output value tells directly which
    // input it came from.
    auto engine = makeEngine (tinyRate, 100);
    ASSERT_EQ (engine.getFadeLength(), 1);

    const auto input = ramp (300);
    std::vector<float> output (input.size());
    // The chunk has 101 samples because the start falls on sample 100 and belongs to its own
    // capture: inputs 1 to 100 are held, and input 0 has already dropped out.
    engine.process (101, input.data(), output.data());

    ASSERT_EQ (engine.getPlaybackLength(), 100);

    for (int j = 0; j < 100; ++j)
        ASSERT_EQ (engine.getPlaybackBuffer()[(size_t) j], (float) (100 - j)) << "holds inputs 1 ... 100 reversed";

    engine.process (199, input.data() + 101, output.data() + 101);

    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ (output[(size_t) i], input[(size_t) i]) << "pass-through up to and including the start, sample " << i;

    // One step after the start the read position is 1, so sample 101 gives buffer[1] = 99, and
    // sample 198 gives buffer[98] = 2. Sample 199 is checked separately because neither the last
    // buffered value, 1, nor the input, 199, may be heard there.
    for (int i = 101; i <= 198; ++i)
        ASSERT_EQ (output[(size_t) i], (float) (200 - i)) << "playback runs backward, sample " << i;

    EXPECT_EQ (output[199], 0.0f) << "the read position has reached the end of the buffer";
    EXPECT_EQ (output[200], 200.0f) << "the next segment starts with pure pass-through";
}

TEST (ReverseEngine, OutputIsThePassThroughUntilTheFirstSegmentStarts)
{
    // Noise makes leftover history from the first run stand out, since any old sample that
    // survived the reset would differ from the expected silence.
    const int length = 1000;
    std::mt19937 rng (7);
    std::normal_distribution<float> noise;
    std::vector<float> input (3000);

    for (auto& x : input)
        x = noise (rng);

    for (bool timeAlign : { false, true })
    {
        auto engine = makeEngine (44100, length);
        run (engine, input); // leaves history in the line that the reset must silence
        engine.reset();
        engine.setTimeAlign (timeAlign);
        const auto output = run (engine, input);

        // The bound is inclusive because the start sample itself is still pure pass-through. With
        // time alignment the pass-through is delayed by the segment length, so samples 0 to 999
        // are silent and sample 1000 is the first to carry input[0].
        for (int i = 0; i <= length; ++i)
        {
            const float expected = timeAlign ? (i < length ? 0.0f : input[0]) : input[(size_t) i];
            ASSERT_EQ (output[(size_t) i], expected) << "time align " << timeAlign << ", sample " << i;
        }
    }
}

TEST (ReverseEngine, FadeInTakesPrecedenceInASegmentShorterThanTwoFades)
{
    // 1000 Hz: fades of 10 samples in a 15-sample segment. The input is 1 up to the start and 0
    // after it, so the output is the playback gain times 1.
    const int length = 15;
    auto engine = makeEngine (1000, length);
    ASSERT_EQ (engine.getFadeLength(), 10);

    std::vector<float> input (40, 0.0f);
    // The + 1 keeps the start sample itself at 1, so the capture of inputs 1 to 15 holds nothing
    // but ones. From sample 16 on the input is 0 and the pass-through adds nothing to the measured
    // gain.
    std::fill (input.begin(), input.begin() + length + 1, 1.0f);
    const auto output = run (engine, input);

    EXPECT_EQ (output[length], 1.0f) << "pure pass-through at the start";

    for (int j = 1; j < 10; ++j)
        EXPECT_EQ (output[(size_t) (length + j)], (float) j / 10.0f) << "fade-in step " << j;

    // A 10-sample fade-out in a 15-sample segment would begin at step 5, but the fade-in runs
    // until step 10. The fade-out therefore starts late and from full level: step 10 gives 1.0,
    // step 13 gives 0.7, and the segment ends before it can reach zero.
    for (int j = 10; j < length - 1; ++j)
        EXPECT_EQ (output[(size_t) (length + j)], 1.0f - (float) (j - 10) / 10.0f)
            << "fade-out from full level, step " << j;

    EXPECT_TRUE (engine.hasCompletedSegment());
}

TEST (ReverseEngine, StuckReplaysTheFrozenSegmentStretchedToALongerLength)
{
    // 1000 Hz, segments of 50: the first segment (inputs 1 ... 50 reversed) completes, then Stuck
    // freezes it and the length doubles, so it must replay at half speed over 100 samples.
    auto engine = makeEngine (1000, 50);
    auto input = ramp (100);
    // Zeros after sample 99 keep the pass-through silent during the replay, and a fresh capture at
    // sample 100 would put 0 rather than 50 in the first slot.
    input.resize (300, 0.0f);
    std::vector<float> output (input.size());

    engine.process (100, input.data(), output.data());
    ASSERT_TRUE (engine.hasCompletedSegment());
    engine.setStuck (true);
    // One sample is enough to run the second start, which falls exactly on sample 100.
    engine.process (1, input.data() + 100, output.data() + 100);
    EXPECT_EQ (engine.getPlaybackBuffer()[0], 50.0f) << "the frozen segment, not the fresh capture";
    EXPECT_EQ (engine.getPlaybackRate().current, 1.0);

    engine.setSegmentLength (100);
    // The length is now 100, so the next start moves to sample 200, the last one of this chunk.
    // The rate becomes 50 / 100 = 0.5 at that start without a glide, hence the checks on both
    // current and target.
    engine.process (100, input.data() + 101, output.data() + 101);
    EXPECT_EQ (engine.getPlaybackRate().current, 0.5);
    EXPECT_EQ (engine.getPlaybackRate().target, 0.5);
    engine.process (99, input.data() + 201, output.data() + 201);

    // The 10 fade steps at either end are left out. Odd steps land between two buffered samples
    // and need interpolation: step 11 reads position 5.5, halfway between 45 and 44, and gives
    // 44.5.
    for (int j = 10; j < 90; ++j)
        ASSERT_EQ (output[(size_t) (200 + j)], 50.0f - 0.5f * (float) j) << "half-speed replay, step " << j;
}

TEST (ReverseEngine, StuckTakesHoldOnlyAfterASegmentHasCompleted)
{
    // Stuck is on from the beginning, when there is nothing to freeze yet, so the first start has
    // to capture normally.
    auto engine = makeEngine (1000, 50);
    engine.setStuck (true);
    const auto input = ramp (151, 1.0f);
    std::vector<float> output (input.size());

    engine.process (51, input.data(), output.data());
    EXPECT_EQ (engine.getPlaybackBuffer()[0], 51.0f) << "first segment captured fresh";
    // Samples 51 to 100 end on the second start. A fresh capture there would begin with input 101,
    // so a first slot still at 51 shows that the freeze has taken hold.
    engine.process (50, input.data() + 51, output.data() + 51);
    EXPECT_EQ (engine.getPlaybackBuffer()[0], 51.0f) << "second segment replays the first";
}

TEST (ReverseEngine, AlternatingStuckFlipsTheFrozenDirectionAtEveryStart)
{
    auto engine = makeEngine (1000, 50, TriggerType::alternating);
    // The temporary vectors live until the end of the full expression, so their pointers stay
    // valid for the call. The output is dropped because only the engine's state matters here.
    engine.process (100, ramp (100).data(), std::vector<float> (100).data());
    ASSERT_TRUE (engine.hasCompletedSegment());
    engine.setStuck (true);

    // The second start (sample 100) is frozen; the first segment (1 ... 50) played reversed.
    bool expectForward = true;
    float expectedFirst = 1.0f;

    for (int segment = 0; segment < 4; ++segment)
    {
        // Each chunk begins exactly on a start. The input of nines cannot be confused with the
        // frozen values 1 to 50, so fresh samples leaking into the buffer would show up in a first
        // slot that is neither 1 nor 50.
        engine.process (50, std::vector<float> (50, 9.0f).data(), std::vector<float> (50).data());
        EXPECT_EQ (engine.isPlaybackForward(), expectForward) << "segment " << segment;
        EXPECT_EQ (engine.getPlaybackBuffer()[0], expectedFirst) << "segment " << segment;
        EXPECT_EQ (engine.getPlaybackLength(), 50);
        expectForward = ! expectForward;
        expectedFirst = expectedFirst == 1.0f ? 50.0f : 1.0f;
    }
}

TEST (ReverseEngine, FrozenForwardSegmentPlaysReversedOutsideAlternating)
{
    // Alternating plays the second segment (inputs 51 ... 100) forward; freezing it under
    // "Trigger All" turns it round once and keeps it that way.
    auto engine = makeEngine (1000, 50, TriggerType::alternating);
    // 101 samples include the start at sample 100, so the forward segment has been captured but
    // has only just begun to play.
    run (engine, ramp (101));
    ASSERT_TRUE (engine.isPlaybackForward());
    ASSERT_EQ (engine.getPlaybackBuffer()[0], 51.0f);

    engine.setTriggerType (TriggerType::all);
    engine.setStuck (true);

    for (int segment = 0; segment < 3; ++segment)
    {
        // Each run of 50 ends on a start sample, at 150, 200 and 250. The first of them reverses
        // the buffer so that 100 comes first; reversing again at the next start would bring 51
        // back.
        run (engine, std::vector<float> (50, 9.0f));
        EXPECT_FALSE (engine.isPlaybackForward()) << "segment " << segment;
        EXPECT_EQ (engine.getPlaybackBuffer()[0], 100.0f) << "segment " << segment;
    }
}

TEST (ReverseEngine, AlternatingPlaysReversedThenForwardAfterEveryReset)
{
    const int length = 50;
    const auto input = ramp (400, 1.0f);

    // Cuts the 10-sample fade off both ends of a segment, leaving the part where the output is
    // playback alone.
    auto bodyOf = [&] (const std::vector<float>& output, int start) {
        return std::vector<float> (output.begin() + start + 10, output.begin() + start + length - 10);
    };

    auto engine = makeEngine (1000, length, TriggerType::alternating);

    for (int pass = 0; pass < 2; ++pass)
    {
        // 200 samples contain the starts at 50, 100 and 150, which play reversed, forward and
        // reversed.
        const auto output = run (engine, std::vector<float> (input.begin(), input.begin() + 4 * length));

        for (int segment = 0; segment < 3; ++segment)
        {
            const int start = (segment + 1) * length;
            // For the start at 50, output 60 is input[40], mirrored around the start. For the
            // start at 100, output 110 is input[61], which is 49 samples old.
            const bool forward = segment % 2 == 1;
            std::vector<float> expected;

            // A capture ends with the sample at its start, so forward playback lags by length - 1.
            for (int i = start + 10; i < start + length - 10; ++i)
                expected.push_back (forward ? input[(size_t) (i - length + 1)] : input[(size_t) (2 * start - i)]);

            EXPECT_EQ (bodyOf (output, start), expected) << "pass " << pass << ", segment " << segment;
        }

        // The second pass expects the same order as the first, so the reset has to restart the
        // alternation as well as the sample count; three starts per pass would otherwise leave the
        // next one forward.
        engine.reset();
    }
}

// Outcome of a run of random trigger decisions, true where a segment started and false where the
// slot was refused.
struct SlotStats
{
    std::vector<bool> started; // one entry per decided slot
};

SlotStats randomSlots (uint32_t seed, int slots)
{
    auto engine = makeEngine (1000, 20, TriggerType::random);
    engine.seedRandom (seed);
    engine.process (1, std::vector<float> (1).data(),
                    std::vector<float> (1).data()); // the count restarted by the reset
    SlotStats stats;

    // Advancing by a single sample lets the loop stop as soon as enough slots are decided.
    // Segments last 20 samples, exactly one slot, so at a refusal the previous segment has ended
    // and isPlayingSegment tells the two outcomes apart.
    while ((int) stats.started.size() < slots)
        runSampleBySample (engine, 1, 0.5f, [&] (const ReverseEngine& e, float) {
            if (e.getSamplesSinceStart() == 1) // a start or a refusal restarted the count on this sample
                stats.started.push_back (e.isPlayingSegment());
        });

    return stats;
}

TEST (ReverseEngine, RandomStartsAboutOneSlotInThreeIndependentlyPerEngine)
{
    const int slots = 3000;
    const auto left = randomSlots (1, slots);
    const auto right = randomSlots (2, slots);
    int leftStarts = 0, bothStart = 0, agree = 0;

    // Two independent engines that each start one time in three both start in 1/9 of the slots and
    // both refuse in 4/9, so they agree in about 0.56 of them. Engines sharing their decisions
    // would agree every time, far above the 0.62 limit.
    for (int i = 0; i < slots; ++i)
    {
        leftStarts += left.started[(size_t) i];
        bothStart += left.started[(size_t) i] && right.started[(size_t) i];
        agree += left.started[(size_t) i] == right.started[(size_t) i];
    }

    EXPECT_NEAR ((double) leftStarts / slots, 10922.0 / 32768.0, 0.035);
    EXPECT_NEAR ((double) bothStart / slots, 1.0 / 9.0, 0.025) << "decisions of the two engines are independent";
    EXPECT_LT ((double) agree / slots, 0.62);
    EXPECT_EQ (randomSlots (1, 200).started, std::vector<bool> (left.started.begin(), left.started.begin() + 200))
        << "a seed reproduces its decisions";
}

TEST (ReverseEngine, ProcessingNoSamplesOnlyEndsFreshness)
{
    // In the middle of a segment, and just reset after it (fresh, with history and playback kept).
    for (const bool resetFirst : { false, true })
    {
        auto engine = makeEngine (1000, 50);
        engine.process (75, ramp (75).data(), std::vector<float> (75).data());

        if (resetFirst)
            engine.reset();

        ASSERT_EQ (engine.isFresh(), resetFirst);
        // The copy is the reference for every field compared below, including the contents of both
        // buffers.
        const ReverseEngine before = engine;

        // Null pointers are allowed with a count of zero, since no sample is read or written.
        engine.process (0, nullptr, nullptr);

        EXPECT_FALSE (engine.isFresh()) << resetFirst;
        EXPECT_EQ (engine.getSamplesIntoSegment(), before.getSamplesIntoSegment()) << resetFirst;
        EXPECT_EQ (engine.getSamplesSinceStart(), before.getSamplesSinceStart()) << resetFirst;
        EXPECT_EQ (engine.isPlayingSegment(), before.isPlayingSegment()) << resetFirst;
        EXPECT_EQ (engine.getFadePosition(), before.getFadePosition()) << resetFirst;
        EXPECT_EQ (engine.getReadPosition(), before.getReadPosition()) << resetFirst;
        // No smoother takes a step in an empty call, so a jump that was armed before it must still
        // be armed after it.
        EXPECT_EQ (engine.getPlaybackRate().snapOnNextTarget, before.getPlaybackRate().snapOnNextTarget) << resetFirst;
        EXPECT_EQ (engine.getInputDelay().writeIndex, before.getInputDelay().writeIndex) << resetFirst;
        EXPECT_EQ (engine.getInputDelay().delay.snapOnNextTarget, before.getInputDelay().delay.snapOnNextTarget)
            << resetFirst;
        EXPECT_EQ (engine.getInputDelay().buffer, before.getInputDelay().buffer) << resetFirst;
        EXPECT_EQ (engine.getPlaybackBuffer(), before.getPlaybackBuffer()) << resetFirst;
    }
}

TEST (ReverseEngine, CopiesKeepTheWatchedTriggerIndex)
{
    ReverseEngine engine (4000, 1000);
    engine.setLevelTriggerIndex (17);
    const ReverseEngine copy = engine;
    // Filling a vector copies the engine once per element, which is how several channels can be
    // set up from one prototype.
    std::vector<ReverseEngine> pair (2, engine);
    EXPECT_EQ (copy.getLevelTriggerIndex(), 17);
    EXPECT_EQ (pair[1].getLevelTriggerIndex(), 17);
    // Unlike a copy, a reset forgets the index; -1 stands for a block without a crossing.
    engine.reset();
    EXPECT_EQ (engine.getLevelTriggerIndex(), -1);
}
} // namespace
