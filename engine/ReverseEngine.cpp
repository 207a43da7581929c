#include "engine/ReverseEngine.h"

#include "engine/SaturatingInt.h"

#include <algorithm>
#include <climits>

ReverseEngine::ReverseEngine (int capacity, double sampleRate)
    : segmentLength (SmoothedDelayLine::clampCapacity (capacity) / 2),
      fadeLength (std::max (0, saturatingInt (sampleRate * 0.01))),
      inputDelay (SmoothedDelayLine::clampCapacity (capacity)),
      playbackLength (SmoothedDelayLine::clampCapacity (capacity)),
      playbackBuffer ((size_t) SmoothedDelayLine::clampCapacity (capacity))
{
    const int smoothing = saturatingInt (sampleRate * (double) 0.02f);
    inputDelay.setSmoothingTime (smoothing);
    playbackRate.setSmoothingTime (smoothing);
}

void ReverseEngine::seedRandom (uint32_t seed)
{
    random.seed (seed);
}

void ReverseEngine::reset()
{
    inputDelay.clear();
    levelTriggerIndex = -1;
    samplesSinceStart = 0;
    samplesIntoSegment = 0;
    playingSegment = false;
    fadePosition = 0;
    completedSegment = false;
    nextSegmentForward = false;
    pendingLength = -1;
    fresh = true;
}

void ReverseEngine::process (int numSamples, const float* input, float* output)
{
    const int triggerIndex = levelTriggerIndex.load();

    // Sample by sample wherever a segment may end or start or a fade changes course; in between,
    // whole stretches at a time with the same arithmetic.
    for (int i = 0; i < numSamples;)
    {
        processEventSample (i, triggerIndex, input, output);
        ++i;

        const int quiet = std::clamp (quietSamplesFrom (i, triggerIndex), 0, numSamples - i);
        processQuiet (quiet, input + i, output + i);
        i += quiet;
    }

    fresh = false;
}

void ReverseEngine::processEventSample (int i, int triggerIndex, const float* input, float* output)
{
    const float x = input[i];
    const float delayed = inputDelay.processSample (x);
    const float thru = timeAlign ? delayed : x;

    if (playingSegment && samplesSinceStart >= segmentLength)
        playingSegment = false;

    if (! playingSegment && startsSegmentAt (i, triggerIndex))
        startSegment();

    const Gains gains = nextGains();
    const float played = nextPlaybackSample();
    output[i] = played * gains.playback + thru * gains.thru;

    // Saturates rather than overflowing after hours without a start; only ">= length" is ever asked.
    if (samplesSinceStart < INT_MAX)
        ++samplesSinceStart;

    samplesIntoSegment = playingSegment ? samplesIntoSegment + 1 : 0;
}

// How many samples from sampleIndex on certainly neither end nor start a segment, change the
// state beyond counting and drawing, nor move into another part of the crossfade.
int ReverseEngine::quietSamplesFrom (int sampleIndex, int triggerIndex) const
{
    if (playingSegment)
    {
        const int untilEnd = segmentLength - samplesSinceStart;

        switch (currentPhase())
        {
            case Phase::fadeIn:
                return std::min (untilEnd, fadeLength - 1 - samplesIntoSegment); // its last step resets the ramp
            case Phase::body: return std::min (untilEnd, segmentLength - fadeLength - samplesIntoSegment);
            default: return untilEnd;
        }
    }

    const bool startsOnGrid = timeMode == TimeMode::millisecond || timeMode == TimeMode::beat;

    switch (triggerType)
    {
        case TriggerType::all:
        case TriggerType::alternating:
            if (startsOnGrid)
                return segmentLength - samplesSinceStart;

            if (timeMode == TimeMode::level && triggerIndex >= sampleIndex)
                return triggerIndex - sampleIndex;

            return INT_MAX;

        case TriggerType::random:
            return segmentLength - samplesSinceStart; // every evaluation past that may start or refuse

        default: return INT_MAX;
    }
}

ReverseEngine::Phase ReverseEngine::currentPhase() const
{
    if (! playingSegment)
        return Phase::idle;

    if (samplesIntoSegment < fadeLength)
        return Phase::fadeIn;

    return samplesIntoSegment >= segmentLength - fadeLength ? Phase::fadeOut : Phase::body;
}

void ReverseEngine::processQuiet (int numSamples, const float* input, float* output)
{
    if (numSamples <= 0)
        return;

    const Phase phase = currentPhase();

    for (int done = 0; done < numSamples; done += chunkSize)
        processQuietChunk (phase, std::min (chunkSize, numSamples - done), input + done, output + done);

    // An idle "Trigger Random" engine draws on every sample, start or not.
    if (phase == Phase::idle && triggerType == TriggerType::random)
        random.skip (numSamples);

    samplesSinceStart = numSamples > INT_MAX - samplesSinceStart ? INT_MAX : samplesSinceStart + numSamples;
    samplesIntoSegment = playingSegment ? samplesIntoSegment + numSamples : 0;
}

void ReverseEngine::processQuietChunk (Phase phase, int numSamples, const float* input, float* output)
{
    // Without Time Align the delayed input is never heard, and reading the line changes nothing.
    if (timeAlign)
        inputDelay.process (input, delayedScratch.data(), numSamples);
    else
        inputDelay.write (input, numSamples);

    renderPlayback (numSamples, playedScratch.data());
    applyGains (phase, numSamples, playedScratch.data(), timeAlign ? delayedScratch.data() : input, output);
}

void ReverseEngine::renderPlayback (int numSamples, float* destination)
{
    const int k = (int) readPosition;

    if (! (playbackRate.isSettled() && playbackRate.current == 1.0 && readPosition == (double) k))
    {
        for (int j = 0; j < numSamples; ++j)
            destination[j] = nextPlaybackSample();

        return;
    }

    // Whole samples at the recorded speed: the fraction stays exactly 0 and the position advances by
    // exactly 1 per sample until the last sample of the buffer, after which playback is silent.
    const int live = std::clamp (playbackLength - 1 - k, 0, numSamples);
    const float* const from = playbackBuffer.data() + k;

    for (int j = 0; j < live; ++j)
        destination[j] = 0.0f * (from[j + 1] - from[j]) + from[j];

    std::fill (destination + live, destination + numSamples, 0.0f);
    readPosition += live;

    if (live > 0)
        playbackRate.snapOnNextTarget = false;
}

void ReverseEngine::applyGains (Phase phase, int numSamples, const float* played, const float* thru, float* output)
{
    const auto fade = (float) fadeLength;

    switch (phase)
    {
        case Phase::idle:
            for (int j = 0; j < numSamples; ++j)
                output[j] = played[j] * 0.0f + thru[j] * 1.0f;
            break;

        case Phase::body:
            for (int j = 0; j < numSamples; ++j)
                output[j] = played[j] * 1.0f + thru[j] * 0.0f;
            break;

        case Phase::fadeIn:
            for (int j = 0; j < numSamples; ++j)
            {
                const float in = (float) (fadePosition + j) / fade;
                output[j] = played[j] * in + thru[j] * (1.0f - in);
            }

            fadePosition += numSamples;
            break;

        case Phase::fadeOut:
            completedSegment = true;

            for (int j = 0; j < numSamples; ++j)
            {
                const float out = std::min (1.0f, (float) (fadePosition + j) / fade);
                output[j] = played[j] * (1.0f - out) + thru[j] * out;
            }

            fadePosition += numSamples;
            break;
    }
}

bool ReverseEngine::startsSegmentAt (int sampleIndex, int triggerIndex)
{
    if (! slotAllowsStart (triggerIndex))
        return false;

    if (timeMode == TimeMode::millisecond || timeMode == TimeMode::beat)
        return true;

    return timeMode == TimeMode::level && sampleIndex == triggerIndex;
}

bool ReverseEngine::slotAllowsStart (int triggerIndex)
{
    switch (triggerType)
    {
        case TriggerType::all:
        case TriggerType::alternating: return samplesSinceStart >= segmentLength;

        case TriggerType::random:
        {
            // Drawn on every evaluation, so the sequence of decisions depends only on the sample count.
            const int draw = random.next();

            if (samplesSinceStart < segmentLength)
                return false;

            if (draw < randomAcceptBelow)
                return true;

            // A refused slot waits a whole segment before the next draw counts, unless the block has a
            // level crossing, which must stay reachable on the following samples.
            if (triggerIndex < 0)
                samplesSinceStart = 0;

            return false;
        }

        default: return false;
    }
}

void ReverseEngine::startSegment()
{
    playingSegment = true;
    samplesSinceStart = 0;

    // A length shortened with no room left for a fade-out leaves the capture length behind; it
    // catches up here so that every segment is captured at its own length.
    if (inputDelay.delaySamples != segmentLength)
        inputDelay.setDelay (segmentLength);

    const int captureLength = inputDelay.delaySamples;
    const bool forward = triggerType == TriggerType::alternating && nextSegmentForward;

    if (stuck && completedSegment)
        replayFrozen (captureLength);
    else
        captureInto (captureLength, forward);

    samplesIntoSegment = 0;

    if (triggerType == TriggerType::alternating)
        nextSegmentForward = ! nextSegmentForward;

    applyPendingLength();
    fadePosition = 0;
}

void ReverseEngine::captureInto (int length, bool forward)
{
    const auto [older, newer] = inputDelay.newestSamples (length);
    const auto destination = playbackBuffer.begin();

    if (forward)
        std::copy (newer.begin, newer.end, std::copy (older.begin, older.end, destination));
    else
        std::reverse_copy (older.begin, older.end, std::reverse_copy (newer.begin, newer.end, destination));

    playbackLength = length;
    playbackRate.snapOnNextTarget = true;
    playbackRate.setTarget (1.0);
    readPosition = 0;
    playbackIsForward = forward;
}

void ReverseEngine::replayFrozen (int captureLength)
{
    // The frozen buffer is stretched to fill a longer segment but never played faster than recorded.
    playbackRate.snapOnNextTarget = true;
    playbackRate.setTarget (std::min (1.0, (double) playbackLength / (double) captureLength));
    readPosition = 0;

    if (triggerType == TriggerType::alternating || playbackIsForward)
        reversePlayback();
}

void ReverseEngine::reversePlayback()
{
    std::reverse (playbackBuffer.begin(), playbackBuffer.begin() + playbackLength);
    playbackIsForward = ! playbackIsForward;
}

void ReverseEngine::applyPendingLength()
{
    if (pendingLength <= 0)
        return;

    if (pendingLength != segmentLength && pendingLength < getCapacity())
    {
        const bool grew = pendingLength > segmentLength;
        segmentLength = pendingLength;

        if (grew)
            retargetPlaybackRate (segmentLength);

        inputDelay.setDelay (segmentLength);
    }

    pendingLength = -1;
}

void ReverseEngine::retargetPlaybackRate (int newLength)
{
    if (newLength <= readPosition)
        return;

    const double remaining = (double) playbackLength - readPosition;
    playbackRate.setTarget (std::min (1.0, remaining / ((double) newLength - readPosition)));
}

bool ReverseEngine::setSegmentLength (int length)
{
    if (length == segmentLength || length < 1 || length >= getCapacity())
        return false;

    const int old = segmentLength;
    segmentLength = length;

    if (length > old)
    {
        if (playingSegment)
            retargetPlaybackRate (length);

        inputDelay.setDelay (length);
    }
    else if (length > fadeLength + samplesIntoSegment)
    {
        inputDelay.setDelay (length);
    }

    // Otherwise the playing segment is cut short and the capture length follows at the next start.
    return true;
}

void ReverseEngine::requestSegmentLength (int length)
{
    if (fresh)
    {
        pendingLength = -1;
        setSegmentLength (length);
    }
    else
    {
        pendingLength = length;
    }
}

ReverseEngine::Gains ReverseEngine::nextGains()
{
    if (! playingSegment)
        return { 1.0f, 0.0f };

    // The fade-in comes first, so a segment shorter than two fades keeps its whole fade-in.
    if (samplesIntoSegment < fadeLength)
    {
        const float in = (float) fadePosition / (float) fadeLength;
        ++fadePosition;

        if (samplesIntoSegment == fadeLength - 1)
            fadePosition = 0;

        return { 1.0f - in, in };
    }

    if (samplesIntoSegment >= segmentLength - fadeLength)
    {
        completedSegment = true;
        const float out = std::min (1.0f, (float) fadePosition / (float) fadeLength);
        ++fadePosition;
        return { out, 1.0f - out };
    }

    return { 0.0f, 1.0f };
}

float ReverseEngine::nextPlaybackSample()
{
    const int k = (int) readPosition;

    if (k >= playbackLength - 1)
        return 0.0f;

    // readPosition is never negative, so its truncation is its floor.
    const float frac = (float) (readPosition - (double) k);
    const float a = playbackBuffer[(size_t) k];
    const float b = playbackBuffer[(size_t) k + 1];
    readPosition += playbackRate.getNextValue();
    return frac * (b - a) + a;
}
