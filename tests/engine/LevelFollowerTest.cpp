/*
 * Feeds the level follower one sample at a time and checks its running mean square, the level
 * derived from it and the bound that replaces a level comparison. The level is scaled so that a
 * steady sine reads its peak: amplitude A has a mean square of A * A / 2. Where exact behaviour
 * matters, results are compared by their bits.
 */
#include "engine/LevelFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
LevelFollower preparedFollower (float sampleRate = 44100.0f)
{
    LevelFollower f;
    f.prepare (sampleRate, 0.05f);
    return f;
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

TEST (LevelFollower, MeanSquareTimeConstantIsATenthOfASecond)
{
    auto f = preparedFollower();

    for (int i = 0; i < 4410; ++i)
        f.processSample (1.0f);

    // 4410 samples are one time constant, after which a step from 0 to 1 has covered 1 - 1/e,
    // about 0.632.
    EXPECT_NEAR (f.meanSquare, 1.0 - std::exp (-1.0), 1e-3);
}

TEST (LevelFollower, SettledSineReadsItsPeakAmplitude)
{
    // -10 dB as a factor is about 0.316, which lies between the two amplitudes, so one must read
    // above it and the other below.
    const float minusTenDb = (float) std::pow (10.0, -10.0 * 0.05);

    for (float amplitude : { 0.5f, 0.25f })
    {
        auto f = preparedFollower();

        for (int i = 0; i < 44100; ++i)
            f.processSample (amplitude * (float) std::sin (2.0 * M_PI * 441.0 * i / 44100.0));

        EXPECT_NEAR (f.level(), amplitude, 0.01 * amplitude);
        EXPECT_EQ (f.level() > minusTenDb, amplitude > minusTenDb) << amplitude;
    }
}

TEST (LevelFollower, FiniteInputFollowsTheRunningMeanFormulaBitForBit)
{
    auto f = preparedFollower (48000.0f);
    float expected = 0.0f;
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);

    for (int i = 0; i < 100000; ++i)
    {
        // Stretches of silence drive the mean below the flush threshold, and stretches of 1e-14
        // hover around it.
        const int phase = (i / 5000) % 3;
        const float x = phase == 0 ? uniform (rng) : phase == 1 ? 0.0f : 1e-14f * uniform (rng);

        // The order of operations has to match the follower's. Float arithmetic rounds at each
        // step, so an algebraically equal form could differ in the last bit and fail the
        // comparison.
        expected = (x * x - expected) * f.coefficient + expected;
        if (expected < 1e-27f)
            expected = 0.0f;

        f.processSample (x);
        ASSERT_TRUE (sameBits (f.meanSquare, expected)) << "sample " << i;
    }
}

// The mean square drops to 0, its freshly prepared value, so everything heard before is forgotten.
// 1e20 belongs in the list because its square, 1e40, is beyond the float range.
TEST (LevelFollower, RecoversFromNonFiniteInputAsIfFreshlyPrepared)
{
    const float inf = std::numeric_limits<float>::infinity();

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e20f })
    {
        auto hit = preparedFollower();
        auto fresh = preparedFollower();

        for (int i = 0; i < 1000; ++i)
            hit.processSample (0.5f);

        hit.processSample (bad);
        EXPECT_EQ (hit.meanSquare, 0.0f) << bad;

        for (int i = 0; i < 1000; ++i)
        {
            const float x = 0.3f * (float) std::sin (i * 0.01);
            hit.processSample (x);
            fresh.processSample (x);
            ASSERT_TRUE (sameBits (hit.meanSquare, fresh.meanSquare)) << bad << ", sample " << i;
        }
    }
}
} // namespace

namespace
{
TEST (LevelFollower, MeanSquareBoundDecidesExactlyLikeTheLevel)
{
    const float inf = std::numeric_limits<float>::infinity();

    for (float threshold : { 0.31622776f, 1.0f, 0.0056234132f, 0.0f, -1.0f, 3e38f, inf })
    {
        // The smallest mean square whose level exceeds the threshold, just above 0.5 for a
        // threshold of 1. Its lower neighbour must no longer pass, which the check below tries
        // wherever the bound is positive and finite.
        const float bound = LevelFollower::lowestMeanSquareAbove (threshold);

        if (bound > 0.0f && bound < inf)
        {
            EXPECT_GT (LevelFollower::levelOf (bound), threshold);
            EXPECT_FALSE (LevelFollower::levelOf (std::nextafter (bound, 0.0f)) > threshold) << threshold;
        }

        std::mt19937 rng (3);
        std::uniform_real_distribution<float> around (0.0f, 2.0f);

        for (int i = 0; i < 20000; ++i)
        {
            // Half of the values fall between 0 and twice the bound, where a wrong decision is
            // likeliest, and the rest between 0 and 4. An infinite bound is left out of the
            // product, since it would give infinity or NaN.
            const float ms =
                i < 10000 && bound < inf ? bound * around (rng) : around (rng) * around (rng); // finite, as held
            ASSERT_EQ (ms >= bound, LevelFollower::levelOf (ms) > threshold) << threshold << ", " << ms;
        }
    }
}
} // namespace
