/*
 * Models an interpolating delay line on a ring buffer, and an engine that records into one and
 * plays back captured segments. For each sample the engine pushes the input into its delay line,
 * decides whether a segment starts, then crossfades between the direct signal and the playback.
 * start() copies the latest samples out of the ring, reversed unless the segment is to run
 * forward, and restarts the counters. The decision can draw a random number, so the number and
 * order of samples processed affect later starts.
 */
#pragma once

// Straightforward per-sample models of the delay line and the reverse engine, written operation by
// operation from their definitions with no shortcut of any kind. The production code takes faster
// routes (no modulo, no floor, settled fast paths); the tests require its output to match these
// models bit for bit.

#include "engine/OnePoleSmoother.h"
#include "engine/RandomSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace reference
{
struct DelayLine
{
    int delaySamples;
    int capacity;
    std::vector<float> buffer;
    int writeIndex = 0;
    OnePoleSmoother<float> delay;

    explicit DelayLine (int n)
        : delaySamples (n),
          capacity (n),
          buffer ((size_t) n, 0.0f)
    {}

    void setDelay (int d)
    {
        if (d >= 0 && d < (int) buffer.size())
        {
            delaySamples = d;
            delay.setTarget ((float) d);
        }
    }

    float wrappedPosition (float d) const
    {
        // With capacity 3000, writeIndex 10 and d 40 the difference is -30, which wraps to 2970.
        // The second test is needed because a tiny negative difference plus the capacity can round
        // up to the capacity itself, one past the last element.
        float pos = (float) writeIndex - d;
        if (pos < 0)
            pos += (float) capacity;
        if (pos >= (float) capacity)
            pos -= (float) capacity;
        return pos;
    }

    float processSample (float x)
    {
        // Writing before reading lets a delay of 0 return the sample just given.
        buffer[(size_t) writeIndex] = x;
        const float d = delay.getNextValue();
        const float pos = wrappedPosition (d);
        const float frac = pos - std::floor (pos);
        const int i0 = ((int) pos) % capacity;
        const int i1 = ((int) (pos + 1)) % capacity;
        const float y = (buffer[(size_t) i1] - buffer[(size_t) i0]) * frac + buffer[(size_t) i0];
        writeIndex += 1;
        if (writeIndex == capacity)
            writeIndex = 0;
        return y;
    }

    void clearAll()
    {
        delay.snapToTarget();
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    }

    void clear()
    {
        delay.snapToTarget();
        // Only the stretch from the target read position to the write position is cleared, since
        // older samples are overwritten before a read at this delay gets to them. With capacity
        // 3000, writeIndex 10 and target 40 that is 2970 to 2999 and 0 to 9; a delay of 0 clears
        // nothing.
        const int r = (int) wrappedPosition (delay.target);
        if (r < writeIndex)
            std::fill (buffer.begin() + r, buffer.begin() + writeIndex, 0.0f);
        else if (r > writeIndex)
        {
            std::fill (buffer.begin(), buffer.begin() + writeIndex, 0.0f);
            std::fill (buffer.begin() + r, buffer.end(), 0.0f);
        }
    }
};

struct Engine
{
    std::vector<float> segmentBuffer;
    int samplesIntoSegment = 0;
    bool isPlayingSegment = false;
    int segmentLength;
    int samplesSinceStart = 0;
    int triggerType = 0;
    int timeMode = 0;
    int fadeLength;
    int fadePosition = 0;
    int levelTriggerIndex = -1;
    bool hasCompletedSegment = false;
    bool nextSegmentForward = false;
    DelayLine inputDelay;
    int pendingLength = -1;
    int playbackLength;
    std::vector<float> playbackBuffer;
    OnePoleSmoother<double> playbackRate;
    double readPosition = 0;
    bool timeAlign = false;
    bool isFresh = true;
    bool stuck = false;
    bool playbackIsForward = false;
    RandomSource random;

    Engine (int capacity, double sampleRate)
        : segmentBuffer ((size_t) capacity, 0.0f),
          segmentLength (capacity / 2),
          fadeLength ((int) (sampleRate * 0.01)),
          inputDelay (capacity),
          playbackLength (capacity),
          playbackBuffer ((size_t) capacity, 0.0f)
    {
        // 0.02f is slightly below 0.02, so at 44100 Hz the product is just under 882 and k becomes
        // 881. A double constant would give 882 and change the glides.
        const int k = (int) (sampleRate * 0.02f);
        inputDelay.delay.setSmoothingTime (k);
        playbackRate.setSmoothingTime (k);
    }

    int capacity() const { return inputDelay.capacity; }

    void reset()
    {
        inputDelay.clear();
        levelTriggerIndex = -1;
        samplesSinceStart = 0;
        samplesIntoSegment = 0;
        isPlayingSegment = false;
        fadePosition = 0;
        hasCompletedSegment = false;
        nextSegmentForward = false;
        pendingLength = -1;
        isFresh = true;
    }

    void retargetPlaybackRate (int newLength)
    {
        // The rest of the playback is spread over the rest of the new length: with playbackLength
        // 1000, readPosition 200 and newLength 1800 the rate is 800 / 1600 = 0.5. The early return
        // keeps the divisor positive.
        if (newLength <= readPosition)
            return;
        playbackRate.setTarget (std::min (1.0, (playbackLength - readPosition) / (newLength - readPosition)));
    }

    // A longer length moves the input delay at once. A shorter one does so only if the segment has
    // not yet reached the fade-out of the new length; otherwise start() sets the delay. The result
    // is false for the current length or one outside 1 to capacity - 1.
    bool setSegmentLength (int a)
    {
        if (a == segmentLength || a < 1 || a >= capacity())
            return false;
        const int old = segmentLength;
        segmentLength = a;
        if (a > old)
        {
            if (isPlayingSegment)
                retargetPlaybackRate (a);
            inputDelay.setDelay (a);
        }
        if (a < old && a > fadeLength + samplesIntoSegment)
            inputDelay.setDelay (a);
        return true;
    }

    // Once processing has begun the length waits for the next start(), and a later request
    // replaces one still waiting.
    void requestSegmentLength (int a)
    {
        if (isFresh)
        {
            pendingLength = -1;
            setSegmentLength (a);
        }
        else
            pendingLength = a;
    }

    bool decideStart (int i)
    {
        bool possible = false;
        if (triggerType == 0 || triggerType == 1)
            possible = samplesSinceStart >= segmentLength;
        else if (triggerType == 2)
        {
            // The number is drawn before the length test, so type 2 uses one per call even while
            // no start is due. When the draw declines and the block has no level trigger, the
            // count restarts and another full length must pass; with a trigger the next sample
            // tries again.
            const int r = random.next();
            if (samplesSinceStart < segmentLength)
                possible = false;
            else if (r < 10922)
                possible = true;
            else if (levelTriggerIndex < 0)
                samplesSinceStart = 0;
        }
        if (! possible)
            return false;
        if (timeMode == 0 || timeMode == 1)
            return true;
        return timeMode == 2 && i == levelTriggerIndex;
    }

    void start()
    {
        isPlayingSegment = true;
        samplesSinceStart = 0;

        if (inputDelay.delaySamples != segmentLength)
            inputDelay.setDelay (segmentLength);

        // The ring already holds the current sample, so the n samples up to writeIndex end with
        // it. They are copied oldest first, in two runs when the stretch wraps.
        const int n = inputDelay.delaySamples;
        segmentBuffer.resize ((size_t) n);
        int r = (int) inputDelay.wrappedPosition ((float) n);
        const int w = inputDelay.writeIndex;
        size_t out = 0;
        if (r < w)
            for (int j = r; j < w; ++j)
                segmentBuffer[out++] = inputDelay.buffer[(size_t) j];
        else if (n > 0)
        {
            for (int j = r; j < inputDelay.capacity; ++j)
                segmentBuffer[out++] = inputDelay.buffer[(size_t) j];
            for (int j = 0; j < w; ++j)
                segmentBuffer[out++] = inputDelay.buffer[(size_t) j];
        }

        const bool forward = triggerType == 1 && nextSegmentForward;
        if (! forward)
            std::reverse (segmentBuffer.begin(), segmentBuffer.end());

        // Once a segment has reached its fade-out, stuck replays the held buffer in place of the
        // new capture. Held material of 500 samples in a segment of 1000 runs at rate 0.5; longer
        // material keeps rate 1 and is cut off.
        if (stuck && hasCompletedSegment)
        {
            playbackRate.snapOnNextTarget = true;
            playbackRate.setTarget (std::min (1.0, (double) playbackLength / n));
            readPosition = 0;
            if (triggerType == 1)
            {
                std::reverse (playbackBuffer.begin(), playbackBuffer.begin() + playbackLength);
                playbackIsForward = ! playbackIsForward;
            }
            else if (playbackIsForward)
            {
                std::reverse (playbackBuffer.begin(), playbackBuffer.begin() + playbackLength);
                playbackIsForward = false;
            }
        }
        else
        {
            std::copy (segmentBuffer.begin(), segmentBuffer.end(), playbackBuffer.begin());
            playbackLength = n;
            playbackRate.snapOnNextTarget = true;
            playbackRate.setTarget (1.0);
            readPosition = 0;
            playbackIsForward = forward;
        }

        samplesIntoSegment = 0;
        if (triggerType == 1)
            nextSegmentForward = ! nextSegmentForward;

        // A waiting length takes effect after the capture, so newly captured material still has
        // the old length. Going from 1000 to 2000 then lowers the rate target to 0.5.
        if (pendingLength > 0)
        {
            if (pendingLength != segmentLength && pendingLength < capacity())
            {
                const int old = segmentLength;
                segmentLength = pendingLength;
                if (segmentLength > old)
                    retargetPlaybackRate (segmentLength);
                inputDelay.setDelay (segmentLength);
            }
            pendingLength = -1;
        }
        fadePosition = 0;
    }

    void process (int numSamples, const float* input, float* output)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const float delayed = inputDelay.processSample (input[i]);
            const float thru = timeAlign ? delayed : input[i];

            bool decide = true;
            if (isPlayingSegment && samplesSinceStart < segmentLength)
                decide = false;
            else if (isPlayingSegment)
                isPlayingSegment = false;

            if (decide && decideStart (i))
                start();

            float u, v;
            if (! isPlayingSegment)
            {
                u = 1;
                v = 0;
            }
            else if (samplesIntoSegment < fadeLength)
            {
                // With a fade of 20 the gain v runs 0, 0.05 and so on up to 0.95. The last step
                // zeroes fadePosition so that the fade-out counts from 0.
                v = (float) fadePosition / (float) fadeLength;
                fadePosition += 1;
                u = 1 - v;
                if (samplesIntoSegment == fadeLength - 1)
                    fadePosition = 0;
            }
            else if (samplesIntoSegment >= segmentLength - fadeLength)
            {
                // The clamp holds u at 1 when a segment is lengthened during its fade-out and
                // later fades out again, as fadePosition goes on from where it was.
                hasCompletedSegment = true;
                u = std::min (1.0f, (float) fadePosition / (float) fadeLength);
                fadePosition += 1;
                v = 1 - u;
            }
            else
            {
                u = 0;
                v = 1;
            }

            float p = 0;
            const int k = (int) readPosition;
            // Interpolation needs sample k + 1, so once k reaches the last sample the position
            // stops and the playback is silent.
            if (k < playbackLength - 1)
            {
                p = (float) (readPosition - std::floor (readPosition))
                        * (playbackBuffer[(size_t) k + 1] - playbackBuffer[(size_t) k])
                    + playbackBuffer[(size_t) k];
                readPosition += playbackRate.getNextValue();
            }

            output[i] = p * v + thru * u;
            if (samplesSinceStart < 0x7fffffff)
                samplesSinceStart += 1;
            if (isPlayingSegment)
                samplesIntoSegment += 1;
            else
                samplesIntoSegment = 0;
        }
        isFresh = false;
    }
};
} // namespace reference
