#pragma once

#include <cstdint>

// A small generator of uniform integers over 0 ... 32767, one per engine: no shared state, no
// lock, and a fixed sequence for a given seed so that renders can be reproduced.
class RandomSource
{
public:
    static constexpr int range = 32768;

    explicit RandomSource (uint32_t seedValue = 0) noexcept { seed (seedValue); }

    void seed (uint32_t seedValue) noexcept
    {
        // Neighbouring seeds are scrambled (splitmix64) so that engines seeded 0 and 1 do not march in step.
        uint64_t z = (uint64_t) seedValue + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        state = z ^ (z >> 31);
    }

    int next() noexcept
    {
        // 64-bit linear congruential step; its top bits are the well-mixed ones.
        state = state * multiplier + increment;
        return (int) (state >> 49);
    }

    // The state after `count` calls of next(), reached in O(log count) steps: the composition of
    // n steps x -> a x + c is again of that form, built up by repeated squaring.
    void skip (int count) noexcept
    {
        uint64_t totalMultiplier = 1, totalIncrement = 0;
        uint64_t stepMultiplier = multiplier, stepIncrement = increment;

        for (auto n = (uint32_t) (count > 0 ? count : 0); n != 0; n >>= 1)
        {
            if ((n & 1u) != 0)
            {
                totalMultiplier *= stepMultiplier;
                totalIncrement = totalIncrement * stepMultiplier + stepIncrement;
            }

            stepIncrement = (stepMultiplier + 1) * stepIncrement;
            stepMultiplier *= stepMultiplier;
        }

        state = state * totalMultiplier + totalIncrement;
    }

private:
    static constexpr uint64_t multiplier = 6364136223846793005ull, increment = 1442695040888963407ull;
    uint64_t state = 0;
};
