#pragma once

#include "engine/ReverseEngine.h"

#include <vector>

namespace enginetest
{
// An engine of `seconds` capacity at `sampleRate`, set to `length`, in "Millisecond" / "Trigger All",
// reset so that its segment grid starts at the next sample.
inline ReverseEngine makeEngine (double sampleRate, int length, TriggerType triggerType = TriggerType::all,
                                 TimeMode timeMode = TimeMode::millisecond)
{
    ReverseEngine engine ((int) (sampleRate * 4.0), sampleRate);
    engine.setSegmentLength (length);
    engine.setTriggerType (triggerType);
    engine.setTimeMode (timeMode);
    engine.reset();
    return engine;
}

inline std::vector<float> ramp (int n, float start = 0.0f)
{
    std::vector<float> v ((size_t) n);

    for (int i = 0; i < n; ++i)
        v[(size_t) i] = start + (float) i;

    return v;
}

inline std::vector<float> run (ReverseEngine& engine, const std::vector<float>& input)
{
    std::vector<float> output (input.size());
    engine.process ((int) input.size(), input.data(), output.data());
    return output;
}

// Feeds `count` samples of `value` one at a time, calling `afterEach` with the engine after each.
template <typename Callback>
void runSampleBySample (ReverseEngine& engine, int count, float value, Callback&& afterEach)
{
    for (int i = 0; i < count; ++i)
    {
        float out = 0;
        engine.process (1, &value, &out);
        afterEach (engine, out);
    }
}
} // namespace enginetest
