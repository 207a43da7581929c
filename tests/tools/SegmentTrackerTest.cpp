// The segments the renderer reports (counted, shaded in the plot) are the ones the engine played.
#include "RenderTestSupport.h"

#include "AudioFiles.h"
#include "plugin/ParameterTables.h"
#include "tests/support/TestNames.h"

namespace rendertest
{
namespace
{
struct TrackerCase
{
    const char* name;
    bool quarterNotes; // Beat 1/4 at 120 BPM (0.5 s); else Millisecond at 0.1 s
    bool alternates; // Trigger Alternating: reversed and forward in turn; else Trigger All
    int blockSize;
    bool stuck; // only the first segment is cut from the input
    bool blocksOutlastSegments;
};

void PrintTo (const TrackerCase& c, std::ostream* os)
{
    *os << c.name;
}

const TrackerCase trackerCases[] {
    { "AllTinyBlocks", false, false, 64, false, false },
    { "AllDefaultBlocks", false, false, 512, false, false },
    { "AllUnevenBlocks", false, false, 1000, false, false },
    { "AlternatingDefaultBlocks", false, true, 512, false, false },
    { "AlternatingLargeBlocks", false, true, 4096, false, false },
    { "StuckFreezesTheFirst", false, false, 512, true, false },
    { "BlocksLongerThanSegments", false, false, 8192, false, true },
    { "StartsOnBlockBoundaries", true, false, 490, false, false }, // 22050 = 45 blocks of 490
};

class SegmentTracking : public testing::TestWithParam<TrackerCase>
{
};

// Segments are cut on a fixed grid: one every segment length, from the end of the first one on.
TEST_P (SegmentTracking, FindsEverySegmentOnItsGrid)
{
    const auto& c = GetParam();
    const double sampleRate = 44100;
    const int length = (int) sampleRate * 2;
    ScratchFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, length, sampleRate), sampleRate, 32);

    juce::String error;
    const auto input = render::openInput (folder / "in.wav", error);
    ASSERT_NE (input, nullptr) << error;

    render::RenderSettings settings;
    settings.mode = c.quarterNotes ? indexOf (TimeMode::beat) : indexOf (TimeMode::millisecond);
    settings.sizeSeconds = 0.1;
    settings.sizeBeatsIndex = sizeBeatsChoices.indexOf ("1/4");
    settings.triggerType = indexOf (c.alternates ? TriggerType::alternating : TriggerType::all);
    settings.stuck = c.stuck;

    UlvaneAudioProcessor processor;
    ASSERT_EQ (render::applySettings (processor, settings), "");
    render::RenderPlayHead playHead (120, true, sampleRate);
    render::prepareProcessor (processor, playHead, 2, sampleRate, c.blockSize);

    render::RenderObserver nothing;
    const auto result = render::renderBlocks (
        processor, playHead, *input, c.blockSize, false, [] (const auto&) { return true; }, nothing);
    const auto& segments = result.segments.segments();
    ASSERT_FALSE (segments.empty());

    const int segmentLength = segments[0].length;
    EXPECT_NEAR (segmentLength, (c.quarterNotes ? 0.5 : 0.1) * sampleRate, 1.0);
    EXPECT_EQ (result.segments.mayHaveMissed(), c.blocksOutlastSegments);

    if (c.blocksOutlastSegments)
    {
        // Two starts fall into some blocks and only one of them can be seen.
        EXPECT_LT ((int) segments.size(), (length - 1) / segmentLength);
        return;
    }

    ASSERT_EQ ((int) segments.size(), (length - 1) / segmentLength);

    for (size_t k = 0; k < segments.size(); ++k)
    {
        EXPECT_EQ (segments[k].start, (juce::int64) (k + 1) * segmentLength) << "segment " << k;
        EXPECT_EQ (segments[k].reversed, ! c.alternates || k % 2 == 0) << "segment " << k;
        EXPECT_EQ (segments[k].captured, ! c.stuck || k == 0) << "segment " << k;
    }

    EXPECT_EQ (result.reversedInOutput(), c.alternates ? ((int) segments.size() + 1) / 2 : (int) segments.size());
}

// With the latency removed, the silence rendered after the input starts segments of its own; they
// would play after the output ends and are not counted.
TEST (SegmentCount, LeavesOutSegmentsThatWouldPlayPastTheEnd)
{
    const double sampleRate = 44100;
    ScratchFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, (int) sampleRate * 4, sampleRate), sampleRate, 32);

    juce::String error;
    const auto input = render::openInput (folder / "in.wav", error);
    ASSERT_NE (input, nullptr) << error;

    render::RenderSettings settings;
    settings.mode = indexOf (TimeMode::beat);
    settings.sizeBeatsIndex = sizeBeatsChoices.indexOf ("1/2"); // one second at 120 BPM
    settings.timeAlign = true;

    UlvaneAudioProcessor processor;
    ASSERT_EQ (render::applySettings (processor, settings), "");
    render::RenderPlayHead playHead (120, true, sampleRate);
    render::prepareProcessor (processor, playHead, 2, sampleRate, 512);

    render::RenderObserver nothing;
    const auto result = render::renderBlocks (
        processor, playHead, *input, 512, true, [] (const auto&) { return true; }, nothing);

    // Four seconds hold four whole segments, each playing over the second it was cut from.
    EXPECT_GT ((int) result.segments.segments().size(), 4);
    EXPECT_EQ (result.reversedInOutput(), 4);
}

INSTANTIATE_TEST_SUITE_P (Blocks, SegmentTracking, testing::ValuesIn (trackerCases), namedByPrintTo);
} // namespace
} // namespace rendertest
