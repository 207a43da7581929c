// The latency the LV2 build reports to a host of our own (Lv2Host.h), and the menus that decide it.

#include "Lv2Host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lv2host;

namespace
{
// Block readings as runs of equal values, "first-last:value", so a failure shows where they changed.
std::string describeRuns (const std::vector<int>& perBlock)
{
    std::string text;
    for (size_t start = 0, end = 0; start < perBlock.size(); start = end)
    {
        while (end < perBlock.size() && perBlock[end] == perBlock[start])
            ++end;
        text += (text.empty() ? "" : " ") + std::to_string (start) + "-" + std::to_string (end - 1) + ":"
                + std::to_string (perBlock[start]);
    }
    return text;
}
} // namespace

// Hosts send time:Position only when the transport, position or tempo changes, so most blocks
// carry none: the latency must stay one bar at the tempo last sent, and without any position at
// all it is a bar at the rate the plug-in assumes without a host clock (100 beats a second).
TEST (Lv2Binary, BeatModeLatencyIsOneBarAtTheTempoLastSent)
{
    struct TempoChange
    {
        int block;
        float bpm;
        int barSamples;
    };
    struct Case
    {
        const char* name;
        double sampleRate;
        int latencyWithoutPosition;
        std::vector<TempoChange> positions;
    };
    const Case cases[] {
        { "120 BPM sent once at 48 kHz", 48000.0, 1920, { { 0, 120.0f, 96000 } } },
        { "120 BPM sent once at 44.1 kHz", 44100.0, 1764, { { 0, 120.0f, 88200 } } },
        { "120 BPM first sent in block 50", 48000.0, 1920, { { 50, 120.0f, 96000 } } },
        { "120 BPM, then 90 BPM from block 120", 48000.0, 1920, { { 0, 120.0f, 96000 }, { 120, 90.0f, 128000 } } },
        { "no position at 44.1 kHz", 44100.0, 1764, {} },
        { "no position at 48 kHz", 48000.0, 1920, {} },
    };
    constexpr int blocks = 200;

    Bundle bundle (bundlePath);
    for (const auto& c : cases)
    {
        Instance instance (bundle, c.sampleRate);
        chooseMenuEntry (instance, bundle, "Trigger Mode", "Beat");
        chooseMenuEntry (instance, bundle, "Time Align", "On");

        std::vector<int> read, expected;
        int expectedNow = c.latencyWithoutPosition;
        for (int block = 0; block < blocks; ++block)
        {
            for (const auto& change : c.positions)
            {
                if (change.block != block)
                    continue;
                instance.sendPosition (change.bpm);
                expectedNow = change.barSamples;
            }
            expected.push_back (expectedNow);
            read.push_back (instance.runBlock());
        }
        EXPECT_EQ (describeRuns (read), describeRuns (expected)) << c.name;
    }
}

// Each menu entry a host offers must select what it names: the maximum size sets the latency of
// Millisecond mode with Time Align on, so the value behind every entry shows in the latency.
TEST (Lv2Binary, MenuEntriesSelectWhatTheyName)
{
    struct Case
    {
        const char* maxSize;
        int latency;
    };
    const Case cases[] { { "Small", 24000 }, { "Medium", 48000 }, { "Large", 96000 } };

    Bundle bundle (bundlePath);
    for (const auto& c : cases)
    {
        Instance instance (bundle, 48000.0);
        chooseMenuEntry (instance, bundle, "Trigger Mode", "Millisecond");
        chooseMenuEntry (instance, bundle, "Max Size", c.maxSize);
        chooseMenuEntry (instance, bundle, "Time Align", "On");
        EXPECT_EQ (instance.runBlock(), c.latency) << c.maxSize;
    }
}
