#pragma once

#include <cstdint>
#include <limits>
#include <random>

namespace enginetest
{
// Audio with the awkward values in it: silence of both signs, denormal-sized and huge samples,
// the odd NaN or infinity, and long stretches of ordinary signal.
class SignalSource
{
public:
    explicit SignalSource (uint32_t seed)
        : rng (seed)
    {}

    float next()
    {
        if (--runLeft <= 0)
        {
            runLeft = std::uniform_int_distribution<int> (1, 3000) (rng);
            kind = std::uniform_int_distribution<int> (0, 9) (rng);
        }

        switch (kind)
        {
            case 0: return 0.0f;
            case 1: return -0.0f;
            case 2: return 1e-40f * uniform (rng);
            case 3: return oneIn (500) ? special() : uniform (rng);
            case 4: return 3.0e38f * uniform (rng);
            default: return uniform (rng);
        }
    }

    bool oneIn (int n) { return std::uniform_int_distribution<int> (0, n - 1) (rng) == 0; }
    int between (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (rng); }

private:
    float special()
    {
        const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() };
        return values[between (0, 2)];
    }

    std::mt19937 rng;
    std::uniform_real_distribution<float> uniform { -1.0f, 1.0f };
    int runLeft = 0, kind = 5;
};
} // namespace enginetest
