#include "SegmentTracker.h"

namespace render
{
void SegmentTracker::afterBlock (const ReverseEngine& engine, int64_t blockEnd, int blockLength, int outputDelay)
{
    // The engine counts samplesIntoSegment from 1 on the sample a segment starts on, so a start inside
    // this block leaves a count of at most the block's length.
    const bool startedInBlock = engine.isPlayingSegment() && engine.getSamplesIntoSegment() <= blockLength;

    if (engine.getSegmentLength() < blockLength)
        missed = true;

    if (! startedInBlock)
        return;

    const int64_t start = blockEnd - engine.getSamplesIntoSegment();

    // Stuck replays the frozen segment once an earlier one has reached its fade-out; only fresh
    // captures have a source in the input.
    const bool earlierCompleted =
        ! found.empty() && start - found.back().start >= found.back().length - engine.getFadeLength();
    found.push_back ({ start, engine.getSegmentLength(), ! engine.isPlaybackForward(),
                       ! (engine.isStuck() && earlierCompleted), outputDelay });
}
} // namespace render
