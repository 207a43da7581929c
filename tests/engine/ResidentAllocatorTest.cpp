#include "engine/ResidentAllocator.h"
#include "engine/ReverseEngine.h"
#include "engine/SmoothedDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
// How many of the pages under [begin, end) are not in memory right now.
std::size_t pagesNotResident (const float* begin, const float* end)
{
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto first = (std::uintptr_t) begin / page * page;
    const auto count = ((std::uintptr_t) end - first + page - 1) / page;
    std::vector<unsigned char> resident (count);
    if (mincore ((void*) first, count * page, resident.data()) != 0)
        return count;
    return (std::size_t) std::count_if (resident.begin(), resident.end(),
                                        [] (unsigned char r) { return (r & 1) == 0; });
}

template <typename Buffer>
void expectZeroedAndResident (const Buffer& samples, const char* what)
{
    EXPECT_TRUE (std::all_of (samples.begin(), samples.end(), [] (float s) { return s == 0.0f; })) << what;
    EXPECT_EQ (pagesNotResident (samples.data(), samples.data() + samples.size()), 0u) << what;
}
} // namespace

// Every buffer the audio thread writes is in memory from the moment it is built, so filling it
// later takes no page fault there; short and long buffers alike start silent.
TEST (ResidentSamples, BuffersAreZeroedAndInMemoryAsTheyAreBuilt)
{
    for (const int capacity : { 1, 1000, 65536, 768000 })
    {
        const SmoothedDelayLine line (capacity);
        expectZeroedAndResident (line.buffer, "delay line");

        const ReverseEngine engine (capacity, 48000.0);
        expectZeroedAndResident (engine.getPlaybackBuffer(), "playback buffer");
        expectZeroedAndResident (engine.getInputDelay().buffer, "input delay");
    }
}

// Copies and moves keep their samples, and memory given back can be taken again many times over
// (a host rebuilds the engines at every prepare).
TEST (ResidentSamples, CopiesMovesAndRebuildsKeepSamples)
{
    ResidentSamples samples (768000, 0.0f);
    samples.front() = 1.0f;
    samples.back() = -1.0f;

    const ResidentSamples copy = samples;
    EXPECT_EQ (copy, samples);

    ResidentSamples moved = std::move (samples);
    EXPECT_EQ (moved, copy);

    for (int rebuild = 0; rebuild < 20; ++rebuild)
        moved = ResidentSamples (768000, (float) rebuild);

    EXPECT_EQ (moved.back(), 19.0f);
    expectZeroedAndResident (ResidentSamples (300000, 0.0f), "a buffer after many given back");
}
