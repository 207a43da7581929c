/*
 * Checks that processing audio asks the heap for nothing in each scenario of the table. Two small
 * tests first show that the counter notices allocations, both in the test itself and inside the
 * processor, since a counter that saw nothing would let the main test pass. The main test then
 * sends 600 blocks through a processor prepared once, changes settings between blocks, and adds up
 * what is counted from processBlock to the end of each pass.
 */
#include "../engine/ProcessorHarness.h"
#include "AllocationCounter.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <memory>

using processortest::FakePlayHead;

namespace
{
TEST (AllocationCounter, SeesAllocationsOfItsOwnThread)
{
    AllocationCounter counter;
    // One allocation for the vector object and one for its 64 floats; push_back then normally
    // needs a third.
    auto block = std::make_unique<std::vector<float>> (64);
    block->push_back (1.0f);
    EXPECT_GE (counter.count(), 2);
}

TEST (AllocationCounter, SeesAllocationsInsideThePlugInCode)
{
    processortest::Harness h;
    AllocationCounter counter;
    h.prepare (44100.0, 512); // sizes every buffer: must be seen allocating
    EXPECT_GT (counter.count(), 0);
}

struct Scenario
{
    const char* name;
    int numChannels, mode, triggerType;
    bool stuck, timeAlign;
};

void PrintTo (const Scenario& c, std::ostream* os)
{
    *os << c.name;
}

class RealtimeBlocks : public ::testing::TestWithParam<Scenario>
{
};

// Between blocks the host and the user change everything that can change; the counted part is
// only what runs on the audio thread.
TEST_P (RealtimeBlocks, NeverTouchTheHeap)
{
    const auto s = GetParam();
    processortest::Harness h (s.numChannels);
    auto& p = h.processor;
    *p.modeParam = s.mode;
    *p.triggerTypeParam = s.triggerType;
    *p.stuckParam = s.stuck;
    *p.timeAlignParam = s.timeAlign;
    *p.sizeParam = 0.0f;
    *p.sizeBeatsParam = 0;
    h.prepare (44100.0, 256);

    const int longest = 3 * 256 + 17;
    juce::AudioBuffer<float> buffer (s.numChannels, longest);
    juce::MidiBuffer midi;
    juce::Random random (42);
    long allocations = 0;

    for (int block = 0; block < 600; ++block)
    {
        // Blocks may be longer or shorter than the prepared 256. The long case wins: block 4 has
        // 785 samples, block 5 has 100, block 6 has 256, and block 40 has 785 although it divides
        // by 5.
        const int n = block % 9 == 4 ? longest : block % 5 == 0 ? 100 : 256;
        // The last argument keeps the memory already held, so shorter blocks reuse the longest
        // one's.
        buffer.setSize (s.numChannels, n, false, false, true);

        // Twenty quiet blocks within 0.05 alternate with twenty loud ones within 0.9, so level
        // triggering has rises and falls to follow.
        for (int ch = 0; ch < s.numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, (block % 40 < 20 ? 0.05f : 0.9f) * (2.0f * random.nextFloat() - 1.0f));

        if (block % 50 == 10)
            h.playHead.playing = ! h.playHead.playing; // every other toggle is a transport start

        if (block % 30 == 15)
            *p.mixParam = (float) random.nextInt (101); // the mix glides

        if (block % 70 == 35)
        {
            *p.sizeParam = random.nextFloat(); // lengths grow and shrink mid-segment
            *p.sizeBeatsParam = random.nextInt (13);
            h.playHead.bpm = 60.0 + random.nextInt (180);
        }

        if (block % 100 == 99)
            *p.stuckParam = ! p.stuckParam->get();

        // Starts only now, so the changes above are not counted; it lives to the end of the pass,
        // so reset and releaseResources are.
        AllocationCounter counter;
        p.processBlock (buffer, midi);

        if (block % 150 == 149)
            p.reset();

        // No prepare follows, so the next block must do without the heap even after a release.
        if (block % 250 == 249)
            p.releaseResources();

        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0) << s.name;
}

INSTANTIATE_TEST_SUITE_P (EveryMode, RealtimeBlocks,
                          ::testing::Values (Scenario { "Millisecond_All", 2, 0, 0, false, false },
                                             Scenario { "Millisecond_Alternating_TimeAlign", 2, 0, 1, false, true },
                                             Scenario { "Millisecond_Random", 2, 0, 2, false, false },
                                             Scenario { "Beat_All_TimeAlign", 2, 1, 0, false, true },
                                             Scenario { "Beat_Alternating_Stuck", 2, 1, 1, true, false },
                                             Scenario { "Beat_Random", 2, 1, 2, false, true },
                                             Scenario { "Level_All", 2, 2, 0, false, false },
                                             Scenario { "Level_Alternating_Stuck_TimeAlign", 2, 2, 1, true, true },
                                             Scenario { "Level_Random", 2, 2, 2, false, false },
                                             Scenario { "Mono_Beat_All_Stuck", 1, 1, 0, true, true }),
                          namedByPrintTo);
} // namespace
