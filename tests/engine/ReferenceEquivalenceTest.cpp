/*
 * Runs the production delay line and reverse engine in blocks of random size next to per-sample
 * models, with the same setter calls and input on both sides. After each block the outputs must be
 * equal and so must the internal state, which catches a divergence before it reaches the output.
 * Setters are applied between blocks, before the next input is drawn. A seeded source makes the
 * draws in a fixed order, so a new draw changes the rest of the run.
 */
#include "ReferenceModel.h"
#include "SameSample.h"
#include "SignalSource.h"
#include "engine/ReverseEngine.h"
#include "engine/SmoothedDelayLine.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

using enginetest::firstDifference;
using enginetest::SignalSource;

namespace
{
TEST (ReferenceEquivalence, DelayLineBlocksMatchThePerSampleDefinition)
{
    SignalSource source (5);
    const int capacity = 3000;
    SmoothedDelayLine line (capacity);
    reference::DelayLine model (capacity);
    std::vector<float> input, output, expected;

    for (int block = 0; block < 4000; ++block)
    {
        if (source.oneIn (3))
        {
            // The wide draw reaches past both ends: the model ignores anything outside 0 to
            // capacity - 1, here 2999, and the line must do likewise. The other draws stay within
            // 40 samples, so the read position keeps close behind the write position.
            const int d = source.oneIn (10) ? source.between (-3, capacity + 3) : source.between (0, 40);
            line.setDelay (d);
            model.setDelay (d);
        }

        if (source.oneIn (40))
        {
            // Zero and negative times are drawn too, so both smoothers must treat them alike.
            const int samples = source.between (-2, 300);
            line.setSmoothingTime (samples);
            model.delay.setSmoothingTime (samples);
        }

        if (source.oneIn (60))
        {
            line.clear();
            model.clear();
        }

        const int n = source.between (0, 400);
        input.resize ((size_t) n);

        for (auto& x : input)
            x = source.next();

        output.resize ((size_t) n);
        expected.resize ((size_t) n);
        line.process (input.data(), output.data(), n);

        for (int i = 0; i < n; ++i)
            expected[(size_t) i] = model.processSample (input[(size_t) i]);

        ASSERT_EQ (firstDifference (output, expected), -1) << "block " << block;
        // Silence sounds the same whatever the write index is, so the state is compared as well as
        // the output.
        ASSERT_EQ (line.writeIndex, model.writeIndex);
        ASSERT_EQ (line.delay.current, model.delay.current);
        ASSERT_EQ (line.delay.snapOnNextTarget, model.delay.snapOnNextTarget);
    }
}

struct EngineScenario
{
    double sampleRate;
    uint32_t seed;
    int blocks;
};

void PrintTo (const EngineScenario& c, std::ostream* os)
{
    *os << (int) c.sampleRate << "Hz_seed" << c.seed;
}

class EngineEquivalence : public ::testing::TestWithParam<EngineScenario>
{
};

// Lengths that exercise every rule: tiny (shorter than a fade), near two fades, ordinary, near
// and beyond the capacity, and invalid.
int randomLength (SignalSource& source, int fade, int capacity)
{
    // At 2000 Hz the fade is 20 samples and the capacity 8000, giving -2 to 22, 20 to 60, 7997 to
    // 8003, or for the three remaining values 1 to 1000. std::max keeps the upper bound above the
    // lower one for a tiny capacity.
    switch (source.between (0, 5))
    {
        case 0: return source.between (-2, fade + 2);
        case 1: return source.between (fade, 3 * fade);
        case 2: return source.between (capacity - 3, capacity + 3);
        default: return source.between (1, std::max (2, capacity / 8));
    }
}

// The ASSERT macros of gtest return from the function they stand in, so this one has to return
// void.
void expectSameState (const ReverseEngine& e, const reference::Engine& m, int block)
{
    ASSERT_EQ (e.getSegmentLength(), m.segmentLength) << block;
    ASSERT_EQ (e.getSamplesSinceStart(), m.samplesSinceStart) << block;
    ASSERT_EQ (e.getSamplesIntoSegment(), m.samplesIntoSegment) << block;
    ASSERT_EQ (e.isPlayingSegment(), m.isPlayingSegment) << block;
    ASSERT_EQ (e.getFadePosition(), m.fadePosition) << block;
    ASSERT_EQ (e.getPendingLength(), m.pendingLength) << block;
    ASSERT_EQ (e.hasCompletedSegment(), m.hasCompletedSegment) << block;
    ASSERT_EQ (e.isNextSegmentForward(), m.nextSegmentForward) << block;
    ASSERT_EQ (e.isPlaybackForward(), m.playbackIsForward) << block;
    ASSERT_EQ (e.getPlaybackLength(), m.playbackLength) << block;
    ASSERT_EQ (e.getInputDelay().delaySamples, m.inputDelay.delaySamples) << block;
    ASSERT_EQ (e.getReadPosition(), m.readPosition) << block;
    ASSERT_EQ (e.getPlaybackRate().current, m.playbackRate.current) << block;
}

TEST_P (EngineEquivalence, BlocksMatchThePerSampleDefinition)
{
    const auto scenario = GetParam();
    const int capacity = (int) (scenario.sampleRate * 4.0);
    SignalSource source (scenario.seed);
    ReverseEngine engine (capacity, scenario.sampleRate);
    reference::Engine model (capacity, scenario.sampleRate);
    // Trigger type 2 uses up random numbers, so both engines need the same seed and must then make
    // the same number of draws.
    engine.seedRandom (scenario.seed);
    model.random.seed (scenario.seed);
    std::vector<float> input, output, expected;

    for (int block = 0; block < scenario.blocks; ++block)
    {
        const int n = source.oneIn (50) ? 0 : source.between (1, 700);

        if (source.oneIn (8))
        {
            // While the type is 3 the model starts no segment, since no branch of decideStart
            // matches it.
            model.triggerType = source.between (0, source.oneIn (20) ? 3 : 2); // 3: no such choice
            engine.setTriggerType (choiceAt<TriggerType> (model.triggerType));
        }

        if (source.oneIn (8))
        {
            model.timeMode = source.between (0, source.oneIn (20) ? 3 : 2);
            engine.setTimeMode (choiceAt<TimeMode> (model.timeMode));
        }

        if (source.oneIn (10))
        {
            model.stuck = ! model.stuck;
            engine.setStuck (model.stuck);
        }

        if (source.oneIn (10))
        {
            model.timeAlign = ! model.timeAlign;
            engine.setTimeAlign (model.timeAlign);
        }

        // An index of n to n + 2 lies past the last sample, so it starts nothing in time mode 2,
        // yet it still counts as a trigger when type 2 decides whether to restart its count.
        const int trigger = source.oneIn (2) ? -1 : source.between (0, n + 2);
        model.levelTriggerIndex = trigger;
        engine.setLevelTriggerIndex (trigger);

        if (source.oneIn (6))
        {
            const int length = randomLength (source, model.fadeLength, capacity);
            // The return value, which tells whether the length was accepted as a new one, has to
            // agree as well.
            ASSERT_EQ (engine.setSegmentLength (length), model.setSegmentLength (length));
        }

        if (source.oneIn (6))
        {
            const int length = randomLength (source, model.fadeLength, capacity);
            engine.requestSegmentLength (length);
            model.requestSegmentLength (length);
        }

        if (source.oneIn (80))
        {
            engine.reset();
            model.reset();
            // The reset has put the trigger index back to -1, so this block's trigger is set again
            // on both sides.
            model.levelTriggerIndex = trigger;
            engine.setLevelTriggerIndex (trigger);
        }

        input.resize ((size_t) n);

        for (auto& x : input)
            x = source.next();

        output.resize ((size_t) n);
        expected.resize ((size_t) n);

        // The production engine runs in place, as the processor calls it.
        output = input;
        engine.process (n, output.data(), output.data());
        model.process (n, input.data(), expected.data());

        ASSERT_EQ (firstDifference (output, expected), -1) << "block " << block;
        expectSameState (engine, model, block);
    }
}

INSTANTIATE_TEST_SUITE_P (SampleRates, EngineEquivalence,
                          ::testing::Values (EngineScenario { 2000, 1, 6000 }, EngineScenario { 2000, 2, 6000 },
                                             EngineScenario { 44100, 3, 3000 }, EngineScenario { 48000, 4, 3000 }),
                          namedByPrintTo);
} // namespace
