#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Running mean square of one channel's input, read as the peak level of a sine with that mean square.
struct LevelFollower
{
    float coefficient = 0, sampleRate = 0, meanSquare = 0;

    void prepare (float newSampleRate, float timeSeconds)
    {
        sampleRate = newSampleRate;
        meanSquare = 0;
        coefficient = (float) (1.0 - std::exp (-1.0 / (2.0 * (double) timeSeconds * (double) newSampleRate)));
    }

    void processSample (float x) { meanSquare = nextMeanSquare (meanSquare, x, coefficient); }

    float level() const { return levelOf (meanSquare); }

    static float nextMeanSquare (float meanSquare, float x, float coefficient)
    {
        const float next = (x * x - meanSquare) * coefficient + meanSquare;

        // Tiny values are flushed; a NaN or infinity (from a non-finite or absurdly loud input) would
        // otherwise stick forever, so it restarts the mean from silence instead.
        return next >= 1e-27f && next <= std::numeric_limits<float>::max() ? next : 0.0f;
    }

    static float levelOf (float meanSquare) { return (float) ((double) std::sqrt (meanSquare) * 1.4142135623730951); }

    // The smallest mean square whose level exceeds the threshold (infinity when none does), so that
    // "level > threshold" can be asked without a square root. The level never decreases as the mean
    // square grows, which makes this an exact bisection over the float values.
    static float lowestMeanSquareAbove (float threshold)
    {
        const auto exceeds = [threshold] (uint32_t bits) { return levelOf (fromBits (bits)) > threshold; };
        uint32_t low = 0, high = toBits (std::numeric_limits<float>::max());

        if (! exceeds (high))
            return std::numeric_limits<float>::infinity();

        while (low < high)
        {
            const uint32_t middle = low + (high - low) / 2;

            if (exceeds (middle))
                high = middle;
            else
                low = middle + 1;
        }

        return fromBits (low);
    }

private:
    // Non-negative floats order like their bit patterns.
    static uint32_t toBits (float x)
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    static float fromBits (uint32_t bits)
    {
        float x;
        std::memcpy (&x, &bits, sizeof x);
        return x;
    }
};
