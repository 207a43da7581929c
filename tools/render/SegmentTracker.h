#pragma once

#include "engine/ReverseEngine.h"

#include <cstdint>
#include <vector>

namespace render
{
// A segment the engine started, in samples counted from the first processed sample.
struct Segment
{
    int64_t start; // first sample the segment plays on, at the engine's output
    int length; // samples it plays for, and the length it was cut at
    bool reversed;
    bool captured; // cut from the input just before `start`; false when Stuck replays a frozen one
    int outputDelay; // Time Align's delay of the effect signal after the engine
};

// Watches one engine between blocks and notes every segment that started in the block. Only the last
// start of a block can be seen, so segments shorter than a block may be missed: `mayHaveMissed` says so.
class SegmentTracker
{
public:
    // `blockEnd` is the index one past the block's last sample; `outputDelay` the effect's Time Align delay.
    void afterBlock (const ReverseEngine& engine, int64_t blockEnd, int blockLength, int outputDelay);

    const std::vector<Segment>& segments() const { return found; }
    bool mayHaveMissed() const { return missed; }

private:
    std::vector<Segment> found;
    bool missed = false;
};
} // namespace render
