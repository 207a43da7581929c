#pragma once

#include "engine/OnePoleSmoother.h"
#include "engine/ResidentAllocator.h"

#include <vector>

// A circular delay line whose delay glides (one-pole) to each new setting and is read with
// linear interpolation, so that a change of delay never clicks.
struct SmoothedDelayLine
{
    // Read positions are single-precision floats; above 2^24 they could no longer address every sample.
    static constexpr int maxCapacity = 1 << 24;

    int delaySamples;
    int capacity;
    ResidentSamples buffer;
    int writeIndex = 0;
    OnePoleSmoother<float> delay;
    // Nothing written since the buffer was made or last silenced whole: it holds zeros only, and
    // silencing it again would only write the zeros it holds.
    bool silent = true;

    // The capacity is kept within [1, maxCapacity].
    explicit SmoothedDelayLine (int capacity);

    static int clampCapacity (int requested);

    // Ignored unless 0 <= d < capacity.
    void setDelay (int d);
    void setSmoothingTime (int samples);

    float processSample (float x);

    // Same result as processSample on each sample in turn; input and output may be the same buffer.
    void process (const float* input, float* output, int numSamples);

    // Records samples exactly as processSample does, for a caller that has no use for the output.
    void write (const float* input, int numSamples);

    // Silences exactly the samples that the next reads at the target delay will return.
    void clear();

    // Silences the whole history, so that no later delay, however long, reads what came before.
    void clearAll();

    // The longest delay setDelay accepts.
    int maximumDelay() const { return capacity - 1; }

    struct Run
    {
        const float* begin;
        const float* end;
    };

    // The newest `length` samples written, the last one included, oldest first: `older` then
    // `newer`, which is empty unless they wrap round the end of the buffer. 0 <= length <= capacity.
    struct History
    {
        Run older, newer;
    };

    History newestSamples (int length) const;

private:
    // Index that is (from - distance) wrapped into [0, capacity), for 0 <= distance <= capacity.
    int wrapBack (int from, int distance) const;
    float positionAt (float d) const;
    float readAt (float d) const;
    bool hasSettledWholeDelay() const;
    void processSettled (const float* input, float* output, int numSamples);
    int processSettledRun (const float* input, float* output, int numSamples);
    void advanceWriteIndex();
};
