/*
 * Tests the one-pole smoother on its own, then the smoothing time an engine derives from its
 * sample rate, then the delay line that glides its delay with such a smoother. One rule recurs
 * throughout: a new smoother, or one just snapped, jumps to the next target, and only after it has
 * taken a step does a new target produce a glide. Tests of gliding therefore take one step before
 * setting the target they examine. The delay line adds its own rules on accepted delays, on
 * wrapping around its buffer and on what clearing must silence.
 */
#include "engine/ReverseEngine.h"
#include "engine/SmoothedDelayLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
// An empty fixture that only carries the sample type into each typed test, where it appears as
// TypeParam.
template <typename T>
class OnePoleSmootherTest : public ::testing::Test
{
};

using Precisions = ::testing::Types<float, double>;
// Both precisions are covered because the engine smooths its input delay in float and its playback
// rate in double.
TYPED_TEST_SUITE (OnePoleSmootherTest, Precisions);

TYPED_TEST (OnePoleSmootherTest, CoefficientOneReachesAnyTargetInOneStep)
{
    // A time of zero or less has no meaningful exponential, so it must give a coefficient of one:
    // no smoothing at all.
    for (int samples : { 0, -5 })
    {
        OnePoleSmoother<TypeParam> s;
        s.setSmoothingTime (samples);
        // This step uses up the initial jump. Without it setTarget would set the value directly
        // and the coefficient would never be tested.
        s.getNextValue();
        s.setTarget ((TypeParam) 0.75);
        EXPECT_EQ (s.getNextValue(), (TypeParam) 0.75) << "smoothing time " << samples;
    }
}

// The first step of a glide from 0 to 1 is the coefficient, 1 - e^(-1/n) for a smoothing time of
// n samples: worked out by hand from the series 1/n - 1/(2n^2) + 1/(6n^3) - ...
TYPED_TEST (OnePoleSmootherTest, FirstGlideStepIsOneMinusExpOfMinusOneOverTheTime)
{
    struct Case
    {
        int samples;
        double firstStep;
    };

    for (const auto c : { Case { 1, 0.6321206 }, Case { 88, 0.01129931 }, Case { 11025, 9.069883e-5 } })
    {
        OnePoleSmoother<TypeParam> s;
        s.setSmoothingTime (c.samples);
        // Settles on 0 and takes a step there, so the move to 1 is a real glide. The distance is
        // then exactly 1, and the first value returned equals the coefficient.
        s.setTarget (0);
        s.getNextValue();
        s.setTarget (1);
        // The tolerance is relative, one millionth of the expected step, so the small coefficient
        // for 11025 samples is checked as strictly as the large one for a single sample.
        EXPECT_NEAR ((double) s.getNextValue(), c.firstStep, c.firstStep * 1e-6) << c.samples << " samples";
    }
}

TYPED_TEST (OnePoleSmootherTest, SnapIsArmedUntilTheFirstStepAndRearmedBySnapToTarget)
{
    OnePoleSmoother<TypeParam> s;
    s.setSmoothingTime (100);
    s.setTarget (3);
    EXPECT_EQ (s.current, 3) << "a fresh smoother jumps to its first target";

    s.getNextValue();
    s.setTarget (5);
    EXPECT_EQ (s.current, 3) << "after a step, a new target glides";
    EXPECT_GT (s.getNextValue(), (TypeParam) 3);

    // Moves the value to 5 without further steps and arms the jump again, which the next target,
    // -2, makes visible.
    s.snapToTarget();
    EXPECT_EQ (s.current, 5);
    s.setTarget (-2);
    EXPECT_EQ (s.current, -2) << "snapToTarget arms the next jump";
}

TYPED_TEST (OnePoleSmootherTest, GlideEndsExactlyOnTargetAndNeverOvershoots)
{
    // The cases cover rising and falling glides, large values, where float steps are coarse, and a
    // smoothing time of a single sample.
    struct Case
    {
        TypeParam from, to;
        int samples;
    };

    for (const Case c : { Case { 0, 1, 881 }, Case { 1, 0.3f, 959 }, Case { 44100, 22050, 11025 }, Case { -1, 1, 1 } })
    {
        OnePoleSmoother<TypeParam> s;
        s.setSmoothingTime (c.samples);
        s.setTarget (c.from);
        s.getNextValue();
        s.setTarget (c.to);

        int steps = 0;
        TypeParam previous = c.from;

        // A plain one-pole filter can stall just short of its target through rounding. The step
        // limit ends the loop in that case, and the equality check after it then fails.
        while (s.current != c.to && steps < 200 * c.samples + 10)
        {
            const TypeParam v = s.getNextValue();
            // Comparing distances works in either direction, and equality is allowed because a
            // step may be too small to change the value.
            ASSERT_LE (std::abs (v - c.to), std::abs (previous - c.to)) << "never moves away from the target";
            previous = v;
            ++steps;
        }

        EXPECT_EQ (s.current, c.to) << "from " << c.from << " to " << c.to << " in " << steps << " steps";
        EXPECT_EQ (s.getNextValue(), c.to) << "and stays there";
    }
}

TYPED_TEST (OnePoleSmootherTest, SubnormalValuesAreFlushedToZero)
{
    OnePoleSmoother<TypeParam> s;
    s.setSmoothingTime (4);
    // Starts at 64 times the smallest normal number. With a time of 4 samples each step keeps
    // about 0.78 of the value, so an unflushed decay would turn subnormal after about 17 steps.
    s.setTarget (std::numeric_limits<TypeParam>::min() * 64);
    s.getNextValue();
    s.setTarget (0);

    for (int i = 0; i < 1000 && s.current != 0; ++i)
    {
        const TypeParam v = s.getNextValue();
        ASSERT_FALSE (OnePoleSmoother<TypeParam>::isSubnormal (v)) << "step " << i << " returned " << v;
    }

    EXPECT_EQ (s.current, 0);
}

TEST (EngineSmoothingTime, UsesTheSinglePrecisionTwentyMilliseconds)
{
    // 0.02f is 0.019999999552965164: 44100 Hz gives 881 samples and 48000 Hz 959, not 882 and 960.
    struct Case
    {
        double sampleRate;
        int samples;
    };

    // 44100 times the single-precision value is 881.99998, which truncates to 881; 48000 times it
    // is 959.99998, giving 959.
    for (const Case c : { Case { 44100, 881 }, Case { 48000, 959 } })
    {
        const ReverseEngine engine ((int) (c.sampleRate * 4), c.sampleRate);
        OnePoleSmoother<float> expectedDelay, wrongDelay;
        OnePoleSmoother<double> expectedRate;
        expectedDelay.setSmoothingTime (c.samples);
        wrongDelay.setSmoothingTime (c.samples + 1);
        expectedRate.setSmoothingTime (c.samples);

        EXPECT_EQ (engine.getInputDelay().delay.coefficient, expectedDelay.coefficient) << c.sampleRate;
        // Shows that the float coefficient can tell 881 from 882 samples; if the two rounded to
        // the same value, the equality check before it would prove nothing.
        EXPECT_NE (engine.getInputDelay().delay.coefficient, wrongDelay.coefficient) << c.sampleRate;
        EXPECT_EQ (engine.getPlaybackRate().coefficient, expectedRate.coefficient) << c.sampleRate;
    }
}

// Counts upward from a nonzero value by default, so a real input cannot be mistaken for the zeros
// of an empty buffer.
std::vector<float> countingSignal (int n, float start = 1.0f)
{
    std::vector<float> v ((size_t) n);
    std::iota (v.begin(), v.end(), start);
    return v;
}

TEST (SmoothedDelayLine, WholeDelayReturnsTheInputOfThatManySamplesEarlier)
{
    const int capacity = 64;

    // Runs from no delay at all to capacity - 1, the longest delay the buffer can hold.
    for (int d : { 0, 1, 7, 63 })
    {
        SmoothedDelayLine line (capacity);
        line.setDelay (d); // a fresh line jumps to its first delay
        // Three times the capacity makes the write position wrap repeatedly, so reads across the
        // seam of the buffer are included.
        const auto input = countingSignal (3 * capacity);

        for (size_t i = 0; i < input.size(); ++i)
        {
            // The first d reads reach back before any input and return the initial zeros. With a
            // delay of 7, sample 10 returns input[3], which is 4.
            const float expected = i >= (size_t) d ? input[i - (size_t) d] : 0.0f;
            ASSERT_EQ (line.processSample (input[i]), expected) << "delay " << d << ", sample " << i;
        }
    }
}

TEST (SmoothedDelayLine, DelaysOutsideTheBufferAreIgnored)
{
    SmoothedDelayLine line (100);
    line.setDelay (40);

    // Valid delays here are 0 to 99. Both the whole delay and the smoother's target are checked,
    // since changing only one would leave them in disagreement.
    for (int d : { -1, 100, 101, std::numeric_limits<int>::min() })
    {
        line.setDelay (d);
        EXPECT_EQ (line.delaySamples, 40) << d;
        EXPECT_EQ (line.delay.target, 40.0f) << d;
    }
}

TEST (SmoothedDelayLine, ChangesGlideAfterTheFirstStepAndSettleOnTheWholeDelay)
{
    SmoothedDelayLine line (1000);
    line.setSmoothingTime (50);
    line.setDelay (100);
    EXPECT_EQ (line.delay.current, 100.0f) << "first delay after construction jumps";
    line.processSample (0);

    line.setDelay (200);
    // The comma operator processes one sample first and then reads the delay that this step
    // produced.
    const float first = (line.processSample (0), line.delay.current);
    EXPECT_GT (first, 100.0f);
    EXPECT_LT (first, 200.0f);

    // 5000 samples are a hundred smoothing times, ample for the glide to settle exactly on 200,
    // where reads no longer fall between two samples.
    for (int i = 0; i < 5000; ++i)
        line.processSample (0);

    EXPECT_EQ (line.delay.current, 200.0f);
}

TEST (SmoothedDelayLine, ClearSilencesExactlyWhatTheNextReadsReturn)
{
    struct Case
    {
        int samplesBefore, delay;
    };

    // Cases: nothing to silence, a plain range, and a range that wraps past the buffer's start.
    const int capacity = 50;

    for (const Case c : { Case { 30, 0 }, Case { 30, 12 }, Case { 55, 20 } })
    {
        SmoothedDelayLine line (capacity);
        line.setDelay (c.delay);

        // Old samples start at 1000, so they differ both from silence and from the fresh signal,
        // which starts at 1.
        for (float x : countingSignal (c.samplesBefore, 1000))
            line.processSample (x);

        const auto before = line.buffer;
        line.clear();

        std::vector<bool> silenced ((size_t) capacity, false);

        // Marks the slots that the next reads will return, going back from the write position.
        // With a write index of 5 and a delay of 20 these are slots 4 to 0, then 49 to 35; adding
        // the capacity keeps the remainder from going negative.
        for (int k = 1; k <= c.delay; ++k)
            silenced[(size_t) ((line.writeIndex - k + capacity) % capacity)] = true;

        // Slots outside that range must keep their old content, so clearing touches no more of the
        // buffer than the current delay needs.
        for (int i = 0; i < capacity; ++i)
            EXPECT_EQ (line.buffer[(size_t) i], silenced[(size_t) i] ? 0.0f : before[(size_t) i])
                << "slot " << i << ", delay " << c.delay;

        const auto fresh = countingSignal (c.delay + 1);

        // Checks the same promise from the listener's side: silence for as many reads as the delay
        // is long, then the first fresh sample. With a delay of 0 that sample comes out at once.
        for (int i = 0; i <= c.delay; ++i)
            EXPECT_EQ (line.processSample (fresh[(size_t) i]), i < c.delay ? 0.0f : fresh[0])
                << "read " << i << ", delay " << c.delay;
    }
}

TEST (SmoothedDelayLine, AfterClearTheNextDelayJumps)
{
    SmoothedDelayLine line (1000);
    line.setSmoothingTime (500);
    line.setDelay (10);
    // A step has been taken, so the jump is used up and only clear can arm it again. Otherwise the
    // delay would glide from 10 and still be there when it is read.
    line.processSample (0);
    line.clear();
    line.setDelay (300);
    EXPECT_EQ (line.delay.current, 300.0f);
}

TEST (SmoothedDelayLine, CapacityIsKeptWithinTheAddressableRange)
{
    // Zero and negative requests still give one slot, so the buffer is never empty and index
    // arithmetic never divides by zero.
    for (int requested : { -10, 0 })
        EXPECT_EQ (SmoothedDelayLine (requested).capacity, 1) << requested;

    EXPECT_EQ (SmoothedDelayLine (std::numeric_limits<int>::max()).capacity, SmoothedDelayLine::maxCapacity);
}
} // namespace
