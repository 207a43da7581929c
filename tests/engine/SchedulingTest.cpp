/*
 * Checks when a segment may start and when a changed length takes effect. A length requested
 * during playback waits as pending until the next start, where it becomes the segment length,
 * while that start still plays a capture taken at the old length and stretches it to fit. A fresh
 * engine has nothing playing, so it takes the request at once. The remaining tests cover the
 * starts themselves: the grid sets the earliest sample for one, and a level trigger index or a
 * random draw then decides whether it happens. Chunk sizes are chosen to end just past a start, so
 * that its effects can be read.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace
{
// At this rate a fade lasts 441 samples, which sets the margins used in the tests below.
constexpr double rate = 44100.0;

TEST (Scheduling, PendingLengthWaitsForTheNextStartAndStretchesTheShorterCapture)
{
    // "Beat" at 120 BPM: 1/8 = 11025 samples, 1/4 = 22050 samples.
    auto engine = makeEngine (rate, 11025, TriggerType::all, TimeMode::beat);
    const auto input = ramp (80000);
    std::vector<float> output (input.size());

    // Stops 5000 samples into the first segment, which began at 11025, so the request arrives in
    // the middle of playback.
    engine.process (16025, input.data(), output.data());
    engine.requestSegmentLength (22050);
    EXPECT_EQ (engine.getSegmentLength(), 11025) << "not while a segment plays";
    EXPECT_EQ (engine.getPendingLength(), 22050);

    // Samples 16025 to 22050 end on the second start. Its capture is 11025 long but has to fill
    // 22050 samples, which gives a rate of 11025 / 22050 = 0.5.
    engine.process (22051 - 16025, input.data() + 16025, output.data() + 16025); // through the start at 22050
    EXPECT_EQ (engine.getSegmentLength(), 22050);
    EXPECT_EQ (engine.getPendingLength(), -1);
    EXPECT_EQ (engine.getPlaybackLength(), 11025) << "captured with the old length";
    EXPECT_EQ (engine.getPlaybackRate().current, 0.5);

    engine.process (44101 - 22051, input.data() + 22051, output.data() + 22051); // through the start at 44100
    EXPECT_EQ (engine.getPlaybackLength(), 22050) << "later segments are captured at the new length";
    EXPECT_EQ (engine.getPlaybackRate().current, 1.0);

    // The stretched segment (22050 ... 44099) plays inputs 22050 back to 11026 at half speed.
    for (int j = 441; j < 22050 - 441; j += 97)
        ASSERT_EQ (output[(size_t) (22050 + j)], 22050.0f - 0.5f * (float) j) << "step " << j;
}

TEST (Scheduling, RequestsApplyAtOnceWhileFresh)
{
    // Nothing has been processed yet, so no segment or capture depends on the old length and the
    // delay line can follow immediately.
    auto engine = makeEngine (rate, 11025);
    engine.requestSegmentLength (5512);
    EXPECT_EQ (engine.getSegmentLength(), 5512);
    EXPECT_EQ (engine.getInputDelay().delaySamples, 5512);
    EXPECT_EQ (engine.getPendingLength(), -1);
}

TEST (Scheduling, LengthsOutsideOneToCapacityAreIgnored)
{
    auto engine = makeEngine (rate, 1000);
    const int capacity = engine.getCapacity();
    ASSERT_EQ (capacity, 176400);

    // The longest usable length is one less than the capacity. A refused length must leave the
    // segment length and the input delay alike untouched, because captures rely on the two
    // matching.
    for (int length : { 0, -1, capacity, capacity + 1 })
    {
        EXPECT_FALSE (engine.setSegmentLength (length)) << length;
        EXPECT_EQ (engine.getSegmentLength(), 1000) << length;
        EXPECT_EQ (engine.getInputDelay().delaySamples, 1000) << length;
    }

    EXPECT_TRUE (engine.setSegmentLength (capacity - 1));
    EXPECT_FALSE (engine.setSegmentLength (capacity - 1)) << "an unchanged length is not taken again";

    engine.setSegmentLength (1000);
    // Processing ends freshness, so the request that follows cannot apply at once. The next 1000
    // samples run from 10 to 1009 and pass the start at 1000, where a pending length would be
    // taken over.
    engine.process (10, ramp (10).data(), std::vector<float> (10).data());
    engine.requestSegmentLength (capacity);
    engine.process (1000, ramp (1000).data(), std::vector<float> (1000).data()); // through the start at 1000
    EXPECT_EQ (engine.getSegmentLength(), 1000) << "a pending length at the capacity is dropped";
    EXPECT_EQ (engine.getPendingLength(), -1);
}

TEST (Scheduling, LevelModeStartsAtTheTriggerIndexInEveryChannel)
{
    // Two engines copied from one prototype stand for the channels of a stereo signal.
    std::vector<ReverseEngine> channels (2, makeEngine (rate, 1000, TriggerType::all, TimeMode::level));
    const std::vector<float> quiet (1000, 0.25f);

    for (auto& engine : channels)
    {
        run (engine, quiet);
        EXPECT_FALSE (engine.isPlayingSegment()) << "no crossing, no start";
        // After the first 1000 samples the grid would permit a start, so this second quiet run
        // shows that permission alone is not enough in level mode.
        run (engine, quiet);
        EXPECT_FALSE (engine.isPlayingSegment()) << "still none once the grid allows one";
    }

    for (auto& engine : channels)
    {
        engine.setLevelTriggerIndex (37);
        // The channels carry opposite signs, yet both must start at the same sample, because the
        // start follows the index they were given and not their own signal. Samples 37 to 63
        // belong to the segment, which makes 27.
        run (engine, std::vector<float> (64, &engine == &channels[0] ? 0.5f : -0.5f));
        EXPECT_TRUE (engine.isPlayingSegment());
        EXPECT_EQ (engine.getSamplesIntoSegment(), 64 - 37) << "started at sample 37 of the block";
    }
}

TEST (Scheduling, LevelCrossingTooSoonAfterAStartIsIgnored)
{
    auto engine = makeEngine (rate, 1000, TriggerType::all, TimeMode::level);
    // Sample 999 is the last one before the grid opens, so this is the tightest crossing that
    // still has to be ignored.
    engine.setLevelTriggerIndex (999); // the grid allows a start from sample 1000 on
    run (engine, std::vector<float> (1000, 0.5f));
    EXPECT_FALSE (engine.isPlayingSegment());
}

TEST (Scheduling, RandomRedrawsEverySampleInBlocksWithALevelCrossing)
{
    // Without a crossing a refused slot waits a whole segment; with one, the next accepted draw starts.
    for (int trigger : { -1, 0 })
    {
        // The same seed is used for both trigger values, so the crossing is what separates the two
        // cases.
        auto engine = makeEngine (rate, 1000, TriggerType::random);
        engine.seedRandom (3);
        int since = 0;
        std::vector<int> gaps;

        for (int block = 0; block < 400; ++block)
        {
            // The index describes a single block, so it is set again before each one.
            engine.setLevelTriggerIndex (trigger);
            runSampleBySample (engine, 512, 0.1f, [&] (const ReverseEngine& e, float) {
                ++since;
                // A count of one marks the very sample on which a segment started.
                if (e.isPlayingSegment() && e.getSamplesIntoSegment() == 1)
                {
                    gaps.push_back (since);
                    since = 0;
                }
            });
        }

        // Guards against an empty loop below: 204800 samples hold roughly 200 slots, of which
        // about a third should start.
        ASSERT_GT (gaps.size(), 20u);

        // The first gap is skipped because it is measured from the beginning of the run and not
        // from an earlier start. With a crossing the gap is the 1000-sample minimum plus the
        // refused draws; a hundred refusals in a row at about two in three each are practically
        // impossible.
        for (size_t g = 1; g < gaps.size(); ++g)
        {
            if (trigger < 0)
                ASSERT_EQ (gaps[g] % 1000, 0) << "whole slots only, gap " << g;
            else
                ASSERT_LT (gaps[g], 1100) << "a crossing block retries on the following samples, gap " << g;
        }
    }
}

// A length shortened with no room for a fade-out changes at once while the capture length stays
// behind; the next segment start must bring the two back into agreement. A pending request is
// applied at a start whose capture was already taken at the old length (as for any pending length),
// so there it is the start after that one.
TEST (Scheduling, ShorteningWithoutRoomForAFadeOutAgreesAgainAtTheNextStart)
{
    // One way of shortening the length from 2000 samples, with the start from which segment and
    // capture length must match again.
    struct Case
    {
        const char* name;
        int playedBeforeChange; // samples into the first segment when the length changes (-1: before it starts)
        int newLength;
        bool request;
        int firstAgreeingStart; // counted from the first start that runs with the new length
    };

    const int fade = 441;

    // There is no room when the played part plus a fade exceeds the new length: 1000 + 441 is more
    // than 1200, 1500 is already past 900, and 400 and 341 are each shorter than one fade.
    for (const Case c : { Case { "set while playing, new length within played part + fade", 1000, 1200, false, 1 },
                          Case { "set shorter than what has already played", 1500, 900, false, 1 },
                          Case { "fresh request of a length shorter than a fade", -1, fade - 41, true, 1 },
                          Case { "pending request of a length shorter than a fade", 300, fade - 100, true, 2 } })
    {
        auto engine = makeEngine (rate, 2000);
        ASSERT_EQ (engine.getFadeLength(), fade);

        // The first start falls on sample 2000, so the extra samples are the part already played.
        // With -1 nothing is run and the engine stays fresh.
        if (c.playedBeforeChange >= 0)
            run (engine, ramp (2000 + c.playedBeforeChange));

        if (c.request)
            engine.requestSegmentLength (c.newLength);
        else
            engine.setSegmentLength (c.newLength);

        // The pending case is left out here, because its segment is still playing and must keep
        // the old length until the next start.
        if (c.firstAgreeingStart == 1)
        {
            EXPECT_EQ (engine.getSegmentLength(), c.newLength) << c.name;
            EXPECT_EQ (engine.getInputDelay().delaySamples, 2000)
                << c.name << ": no room, so the capture length stays for now";
        }

        int startsWithNewLength = 0;

        runSampleBySample (engine, 8000, 0.3f, [&] (const ReverseEngine& e, float) {
            const bool startedHere = e.isPlayingSegment() && e.getSamplesIntoSegment() == 1;

            // Starts that still run with the old length are not counted, so the numbering begins
            // with the first start at the new one.
            if (! startedHere || e.getSegmentLength() != c.newLength)
                return;

            // Comparing with >= keeps checking later starts too, so the two lengths must stay in
            // agreement once they have met.
            if (++startsWithNewLength >= c.firstAgreeingStart)
            {
                EXPECT_EQ (e.getInputDelay().delaySamples, e.getSegmentLength())
                    << c.name << ", start " << startsWithNewLength;
                EXPECT_EQ (e.getPlaybackLength(), e.getSegmentLength()) << c.name << ", start " << startsWithNewLength;
            }
        });

        // The checks above sit inside a callback and would pass unnoticed if it never reached
        // them, so a minimum number of starts is required.
        EXPECT_GE (startsWithNewLength, 3) << c.name;
    }
}
} // namespace
