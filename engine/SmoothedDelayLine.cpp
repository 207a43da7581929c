#include "engine/SmoothedDelayLine.h"

#include <algorithm>

int SmoothedDelayLine::clampCapacity (int requested)
{
    return std::clamp (requested, 1, maxCapacity);
}

SmoothedDelayLine::SmoothedDelayLine (int requestedCapacity)
    : delaySamples (clampCapacity (requestedCapacity)),
      capacity (clampCapacity (requestedCapacity)),
      buffer ((size_t) capacity)
{}

void SmoothedDelayLine::setDelay (int d)
{
    if (d < 0 || d >= capacity)
        return;

    delaySamples = d;
    delay.setTarget ((float) d);
}

void SmoothedDelayLine::setSmoothingTime (int samples)
{
    delay.setSmoothingTime (samples);
}

int SmoothedDelayLine::wrapBack (int from, int distance) const
{
    const int index = from - distance;
    return index < 0 ? index + capacity : index;
}

SmoothedDelayLine::History SmoothedDelayLine::newestSamples (int length) const
{
    const float* const data = buffer.data();
    const bool wraps = length > writeIndex;
    return { { data + wrapBack (writeIndex, length), data + (wraps ? capacity : writeIndex) },
             { data, data + (wraps ? writeIndex : 0) } };
}

void SmoothedDelayLine::advanceWriteIndex()
{
    if (++writeIndex == capacity)
        writeIndex = 0;
}

float SmoothedDelayLine::positionAt (float d) const
{
    const auto size = (float) capacity;
    float pos = (float) writeIndex - d;

    if (pos < 0.0f)
        pos += size;

    if (pos >= size)
        pos -= size;

    return pos;
}

float SmoothedDelayLine::readAt (float d) const
{
    const float pos = positionAt (d);

    // 0 <= pos < capacity <= 2^24 here, so truncation is floor and both conversions are exact;
    // pos + 1 can reach capacity but never pass it, so one subtraction wraps it.
    const int i0 = (int) pos;
    int i1 = (int) (pos + 1.0f);

    if (i1 >= capacity)
        i1 -= capacity;

    const float frac = pos - (float) i0;
    return (buffer[(size_t) i1] - buffer[(size_t) i0]) * frac + buffer[(size_t) i0];
}

float SmoothedDelayLine::processSample (float x)
{
    silent = false;
    buffer[(size_t) writeIndex] = x;
    const float y = readAt (delay.getNextValue());
    advanceWriteIndex();
    return y;
}

bool SmoothedDelayLine::hasSettledWholeDelay() const
{
    const float d = delay.current;
    return delay.isSettled() && d >= 0.0f && d < (float) capacity && d == (float) (int) d;
}

void SmoothedDelayLine::process (const float* input, float* output, int numSamples)
{
    silent = silent && numSamples <= 0;
    if (numSamples > 0 && hasSettledWholeDelay())
    {
        // getNextValue on a settled smoother only disarms its snap.
        delay.snapOnNextTarget = false;
        processSettled (input, output, numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        output[i] = processSample (input[i]);
}

void SmoothedDelayLine::write (const float* input, int numSamples)
{
    silent = silent && numSamples <= 0;
    if (numSamples > 0 && delay.isSettled())
    {
        delay.snapOnNextTarget = false;

        for (int done = 0; done < numSamples;)
        {
            const int run = std::min (numSamples - done, capacity - writeIndex);
            std::copy (input + done, input + done + run, buffer.begin() + writeIndex);
            writeIndex = writeIndex + run == capacity ? 0 : writeIndex + run;
            done += run;
        }

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        buffer[(size_t) writeIndex] = input[i];
        delay.getNextValue();
        advanceWriteIndex();
    }
}

void SmoothedDelayLine::processSettled (const float* input, float* output, int numSamples)
{
    for (int done = 0; done < numSamples;)
        done += processSettledRun (input + done, output + done, numSamples - done);
}

// A whole delay d reads at fraction 0 from i0 = writeIndex - d and i1 = i0 + 1; the interpolation is
// still evaluated so that the result (signed zeros, infinities) is the very value a fractional read
// gives. Returns how many samples it processed: a run that wraps neither the write nor the read
// position, so that the loops below are plain array loops.
int SmoothedDelayLine::processSettledRun (const float* input, float* output, int numSamples)
{
    const int d = (int) delay.current;
    const int i0 = wrapBack (writeIndex, d);
    float* const data = buffer.data();
    int run = std::min ({ numSamples, capacity - writeIndex, capacity - 1 - i0 });

    if (run <= 0)
    {
        output[0] = processSample (input[0]); // i1 wraps to 0 on this sample
        return 1;
    }

    if (d == 0)
    {
        // Each sample reads itself and the slot it overwrites next: one pass, in order.
        for (int j = 0; j < run; ++j)
        {
            const float x = input[j];
            const float next = data[writeIndex + j + 1];
            data[writeIndex + j] = x;
            output[j] = (next - x) * 0.0f + x;
        }
    }
    else
    {
        // Every read lies at or before the slot written on the same sample, so the whole run can be
        // written first, provided no read reaches the slots this run writes later (the run is kept
        // shorter than capacity - d, the distance by which reads trail the writes around the buffer).
        run = std::min (run, capacity - d);
        std::copy (input, input + run, data + writeIndex);
        const float* const older = data + i0;

        for (int j = 0; j < run; ++j)
            output[j] = (older[j + 1] - older[j]) * 0.0f + older[j];
    }

    writeIndex = writeIndex + run == capacity ? 0 : writeIndex + run;
    return run;
}

void SmoothedDelayLine::clearAll()
{
    delay.snapToTarget();
    if (! silent)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    silent = true;
}

void SmoothedDelayLine::clear()
{
    delay.snapToTarget();

    const int r = (int) positionAt (delay.target);
    const auto begin = buffer.begin();

    if (r < writeIndex)
    {
        std::fill (begin + r, begin + writeIndex, 0.0f);
    }
    else if (r > writeIndex)
    {
        std::fill (begin, begin + writeIndex, 0.0f);
        std::fill (begin + r, buffer.end(), 0.0f);
    }
}
