// The animated screen: its tick rules (animation off, loop length and wrap, glitch start, hold
// and end, the fast glitch while the size knob moves), the clip table with out-of-range
// indices, what a paint shows (clip, glitch frame, the Mix overlay's opacity, the latency
// plate) and the right-click menu: "Murder CPU" and "Window size".

#include "screen/ScreenTestSupport.h"

#include "editor/ComponentSnapshot.h"
#include "editor/LookAndFeel_Vexmoor.h"
#include "pictures/WindowPictures.h"
#include "screen/VideoScreen.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// Drives one screen object straight through its public fields and methods, without a window or
// running timer. State goes in through the panel values, the frame counters and the settings file;
// results come back as counters, strip pointers, pixels of a snapshot, or menu entries. The order
// matters in most tests: the settings are written before a screen is built, because its
// constructor reads them, and panel values are set before the clip is selected or painted. Tests
// share nothing but this fixture, which gives each of them a scratch settings folder and its own
// look and feel.
class VideoScreenTest : public testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so nothing below can write
    // settings unless the redirect works.
    void SetUp() override { ASSERT_TRUE (home.isRedirected()) << "refusing to touch the real settings file"; }
    void TearDown() override { juce::ImageCache::releaseUnusedImages(); }

    // Declared before the look and feel, so the redirected environment is in place before that is
    // built and is restored only after it has gone.
    ScopedSettingsHome home;
    LookAndFeel_Vexmoor lookAndFeel;
};

// A picture as the window decodes it, which the picture tests hold to the generator's pixels.
juce::Image embedded (const char* data, int size)
{
    return WindowPictures::decoded (data, size);
}

// The strip a screen holds for `data`, or nothing when no screen does.
const PaletteStrip* heldStrip (const char* data, int size)
{
    // The check comes first because asking for the shared strip could itself bring one into being,
    // and then the answer would say nothing about the screens. The handle is dropped on return, so
    // the raw pointer is good for comparing only while a screen keeps the strip.
    return PaletteStrip::isHeld (data) ? PaletteStrip::shared (data, size, VideoScreen::framesPerStrip).get() : nullptr;
}

//==============================================================================
struct TickCase
{
    // Printed with each failed expectation, as the rows have no other name.
    const char* rule;
    bool highSpeed = true;
    bool fastGlitch = false;
    TimeMode mode = TimeMode::millisecond;
    double size = 1.0;
    // Used in place of size in Beat mode, where the loop follows this value divided by the maximum
    // below.
    double sizeBeats = 0.0;
    double sizeBeatsMaximum = 12.0;
    int frame = 0, saved = 0, ticksLeft = 0;
    // The random numbers the tick will be given, in order: first the chance of a glitch, then,
    // only if one starts, the number that picks its frame. Left empty, the row claims that the
    // tick draws nothing.
    std::vector<double> draws;
    int expectedFrame = 0, expectedSaved = 0, expectedTicksLeft = 0;
    bool expectedRepaint = true;
};

// Starts from the defaults above and lets the row change what it is about, so a row that says
// nothing of a field runs at full size, with animation on and no glitch under way, and expects a
// repaint.
TickCase tickCase (const char* rule, std::function<void (TickCase&)> set)
{
    TickCase c;
    c.rule = rule;
    set (c);
    return c;
}

// One case per line, as a table reads.
// clang-format off
const TickCase tickCases[] = {
    tickCase ("animation off: back to frame 0, nothing drawn, no repaint", [] (TickCase& c) {
        c.highSpeed = false; c.frame = 17; c.expectedFrame = 0; c.expectedRepaint = false; }),
    tickCase ("the loop advances", [] (TickCase& c) {
        c.frame = 10; c.draws = { 0.3 }; c.expectedFrame = 11; }),
    tickCase ("full size reaches frame 49", [] (TickCase& c) {
        c.frame = 48; c.draws = { 0.3 }; c.expectedFrame = 49; }),
    tickCase ("full size wraps after frame 49", [] (TickCase& c) {
        c.frame = 49; c.draws = { 0.3 }; c.expectedFrame = 0; }),
    tickCase ("half size: frame 24 is the last", [] (TickCase& c) {
        c.size = 0.5; c.frame = 24; c.draws = { 0.3 }; c.expectedFrame = 0; }),
    tickCase ("half size: a frame past the loop jumps to 0", [] (TickCase& c) {
        // Frame 30 is what remains when the knob drops from full to half size in mid-loop. The
        // tick has to compare with "at or past the end", since a test for equality with 24 would
        // run on to 31.
        c.size = 0.5; c.frame = 30; c.draws = { 0.3 }; c.expectedFrame = 0; }),
    tickCase ("smallest size still loops over two frames", [] (TickCase& c) {
        // Starting at 0 shows that the loop does not shrink to a single frame: the last frame is 1
        // even when the size is zero.
        c.size = 0.0; c.frame = 0; c.draws = { 0.3 }; c.expectedFrame = 1; }),
    tickCase ("Beat mode measures the loop by note value over its maximum", [] (TickCase& c) {
        // 6 of 12 beats is a share of 0.5, so frame 24 is the last, as at half size. The size of
        // 1.0 would have gone on to 25, which proves it is ignored here.
        c.mode = TimeMode::beat; c.size = 1.0; c.sizeBeats = 6.0; c.frame = 24; c.draws = { 0.3 }; c.expectedFrame = 0; }),
    tickCase ("Beat mode with no maximum holds the shortest loop", [] (TickCase& c) {
        // A zero maximum must not be divided by. Frame 1 is then the last, the same loop as at
        // size zero.
        c.mode = TimeMode::beat; c.sizeBeats = 6.0; c.sizeBeatsMaximum = 0.0; c.frame = 1; c.draws = { 0.3 }; c.expectedFrame = 0; }),
    tickCase ("a glitch starts above the threshold", [] (TickCase& c) {
        // The second draw is scaled to 48: 0.5 gives frame 24. Clip frame 10 is put aside so that
        // the loop can resume from it, and the hold starts at 5 ticks.
        c.frame = 10; c.draws = { 0.9976, 0.5 }; c.expectedFrame = 24; c.expectedSaved = 10; c.expectedTicksLeft = 5; }),
    tickCase ("the threshold is 0.9975 in single precision", [] (TickCase& c) {
        // The nearest float to 0.9975 is about 0.9975000024. This draw lies below that but above
        // 0.9975 as a double, so a comparison with a double constant would start a glitch and ask
        // for a second draw.
        c.frame = 10; c.draws = { 0.997500001 }; c.expectedFrame = 11; }),
    tickCase ("the glitch frame rounds halves away from zero", [] (TickCase& c) {
        // 0.09375 times 48 is exactly 4.5, which becomes 5; rounding halves to even would give 4.
        c.draws = { 0.999, 0.09375 }; c.expectedFrame = 5; c.expectedTicksLeft = 5; }),
    tickCase ("the highest glitch frame is 48", [] (TickCase& c) {
        // 0.999999 times 48 is just under 48 and rounds up to it, so frame 49 is out of reach for
        // a glitch.
        c.frame = 3; c.draws = { 0.999, 0.999999 }; c.expectedFrame = 48; c.expectedSaved = 3; c.expectedTicksLeft = 5; }),
    tickCase ("a glitch holds its frame without drawing", [] (TickCase& c) {
        c.frame = 20; c.saved = 7; c.ticksLeft = 3;
        // Only the countdown moves, from 3 to 2. The picture is the same as on the last tick,
        // hence no repaint.
        c.expectedFrame = 20; c.expectedSaved = 7; c.expectedTicksLeft = 2; c.expectedRepaint = false; }),
    tickCase ("the end of a glitch restores the clip frame and advances in the same tick", [] (TickCase& c) {
        // The countdown reaches 0, frame 7 comes back and the ordinary step follows at once,
        // giving 8. The saved index is left at 7, since it has no meaning until the next glitch
        // overwrites it.
        c.frame = 20; c.saved = 7; c.ticksLeft = 1; c.draws = { 0.1 }; c.expectedFrame = 8; c.expectedSaved = 7; }),
    tickCase ("the end of a glitch may start the next one", [] (TickCase& c) {
        // Frame 7 is restored before the new glitch saves the current frame, so 7 is saved again.
        // In the other order glitch frame 20 would be saved and the loop would resume from the
        // wrong place.
        c.frame = 20; c.saved = 7; c.ticksLeft = 1; c.draws = { 0.9999, 0.0 };
        c.expectedFrame = 0; c.expectedSaved = 7; c.expectedTicksLeft = 5; }),
    tickCase ("a moving size knob glitches above one half, for one tick", [] (TickCase& c) {
        // 0.51 would be far below the normal threshold. The frame is picked as usual, 0.25 times
        // 48 being 12, but the hold is 1 tick instead of 5.
        c.fastGlitch = true; c.frame = 30; c.draws = { 0.51, 0.25 };
        c.expectedFrame = 12; c.expectedSaved = 30; c.expectedTicksLeft = 1; }),
    tickCase ("a moving size knob does not glitch at exactly one half", [] (TickCase& c) {
        c.fastGlitch = true; c.frame = 30; c.draws = { 0.5 }; c.expectedFrame = 31; }),
    tickCase ("a fast glitch ends on the next tick", [] (TickCase& c) {
        // Clip frame 30 is restored and advanced to 31, because 0.2 is too low to start another
        // glitch.
        c.fastGlitch = true; c.frame = 12; c.saved = 30; c.ticksLeft = 1; c.draws = { 0.2 };
        c.expectedFrame = 31; c.expectedSaved = 30; }),
    tickCase ("the normal rate ignores chances a moving knob would take", [] (TickCase& c) {
        c.frame = 30; c.draws = { 0.9 }; c.expectedFrame = 31; }),
};
// clang-format on

TEST_F (VideoScreenTest, TickRules)
{
    for (const auto& c : tickCases)
    {
        VideoScreen screen (lookAndFeel);
        // Needed in every round, even for true: a changed setting is stored, and the next screen
        // reads it when built. Without this line the first row would leave the animation off for
        // the rows after it.
        screen.setHighSpeed (c.highSpeed);
        screen.panel.fastGlitch = c.fastGlitch;
        screen.panel.mode = c.mode;
        screen.panel.sizeValue = c.size;
        screen.panel.sizeBeatsValue = c.sizeBeats;
        screen.panel.sizeBeatsMaximum = c.sizeBeatsMaximum;
        // The counters are set directly, so a row can begin in the middle of a loop or a glitch
        // without ticking its way there.
        screen.frameIndex = c.frame;
        screen.savedFrameIndex = c.saved;
        screen.glitchTicksLeft = c.ticksLeft;
        ScriptedDraws draws (c.draws);

        // The draws are passed in as a function, which keeps this tick free of the screen's own
        // generator; the result tells whether the picture changed.
        const auto repaint = screen.advance (draws.draw());

        EXPECT_EQ (screen.frameIndex, c.expectedFrame) << c.rule;
        EXPECT_EQ (screen.savedFrameIndex, c.expectedSaved) << c.rule;
        EXPECT_EQ (screen.glitchTicksLeft, c.expectedTicksLeft) << c.rule;
        EXPECT_EQ (repaint, c.expectedRepaint) << c.rule;
        // Equal counters are not enough: a draw left over means the tick decided without asking
        // for the number the row had prepared.
        EXPECT_TRUE (draws.allUsed()) << c.rule << ": drew " << draws.usedCount() << " of " << c.draws.size();
    }
}

TEST_F (VideoScreenTest, ItsTickDrawsFromTheScreensOwnSeededGenerator)
{
    // Builds a fresh screen per call, so two runs with one seed share no state and can agree only
    // through the generator.
    const auto framesOver = [this] (uint32_t seed) {
        VideoScreen screen (lookAndFeel);
        screen.seedRandom (seed);
        // Lowers the threshold to one half. At the normal rate of 0.0025 a run of 200 ticks would
        // see a glitch about every other run, too few to tell two seeds apart by.
        screen.panel.fastGlitch = true;
        screen.panel.sizeValue = 1.0;
        std::vector<int> frames;
        int glitches = 0;

        for (int tick = 0; tick < 200; ++tick)
        {
            screen.tick();
            frames.push_back (screen.frameIndex);
            // A fast glitch is set to 1 tick and is still counted as under way after the tick that
            // started it, so each is counted once.
            glitches += screen.glitchTicksLeft > 0 ? 1 : 0;
        }

        // About 100 are likely in 200 ticks, as every tick draws afresh; 50 leaves ample room for
        // chance. It is a non-fatal check because a fatal one cannot be used in a function that
        // returns a value.
        EXPECT_GT (glitches, 50) << "a moving knob glitches about every other tick";
        return frames;
    };

    EXPECT_EQ (framesOver (42), framesOver (42));
    EXPECT_NE (framesOver (42), framesOver (43));
}

//==============================================================================
struct ClipCase
{
    // Plain numbers rather than the enums, so that a row can hold an index outside the table, such
    // as 3 or -1.
    int mode, triggerType;
    const char* data; // nullptr: the previous clip stays
    int size;
};

TEST_F (VideoScreenTest, ClipTableAndOutOfRangeIndices)
{
    const ClipCase cases[] = {
        { 0, 0, BinaryData::grnall50frms216x517min_png, BinaryData::grnall50frms216x517min_pngSize },
        { 0, 1, BinaryData::grnalt50frms216x517min_png, BinaryData::grnalt50frms216x517min_pngSize },
        { 0, 2, BinaryData::grnchs50frms216x517min_png, BinaryData::grnchs50frms216x517min_pngSize },
        { 1, 0, BinaryData::bteall50frms216x517min_png, BinaryData::bteall50frms216x517min_pngSize },
        { 1, 1, BinaryData::btealt50frms216x517min_png, BinaryData::btealt50frms216x517min_pngSize },
        { 1, 2, BinaryData::btechs50frms216x517min_png, BinaryData::btechs50frms216x517min_pngSize },
        { 2, 0, BinaryData::ampall50frms216x517min_png, BinaryData::ampall50frms216x517min_pngSize },
        { 2, 1, BinaryData::ampalt50frms216x517min_png, BinaryData::ampalt50frms216x517min_pngSize },
        { 2, 2, BinaryData::ampchs50frms216x517min_png, BinaryData::ampchs50frms216x517min_pngSize },
        { 3, 0, nullptr, 0 },
        { -1, 1, nullptr, 0 },
        { 1, 3, nullptr, 0 },
        { 0, -1, nullptr, 0 },
    };

    VideoScreen screen (lookAndFeel);

    for (const auto& c : cases)
    {
        // Every row starts from the same valid clip, so that "the previous clip stays" has a known
        // meaning and does not depend on the row before.
        screen.panel.mode = TimeMode::beat;
        screen.panel.triggerType = TriggerType::alternating;
        screen.updateClipStrip();
        const auto* previous = screen.getClipStrip();
        screen.panel.mode = choiceAt<TimeMode> (c.mode);
        screen.panel.triggerType = choiceAt<TriggerType> (c.triggerType);
        screen.updateClipStrip();

        // Must run after the selection, as it finds a strip only once a screen holds it.
        const auto* expected = c.data != nullptr ? heldStrip (c.data, c.size) : previous;
        // Guards the comparison below: if the clip were not held, the expected pointer would be
        // null, and a screen without a strip would then pass.
        EXPECT_NE (screen.getClipStrip(), nullptr) << "mode " << c.mode << ", trigger type " << c.triggerType;
        EXPECT_EQ (screen.getClipStrip(), expected) << "mode " << c.mode << ", trigger type " << c.triggerType;
    }
}

TEST_F (VideoScreenTest, ClipsAreDecodedOnceAndSharedBetweenScreens)
{
    {
        VideoScreen first (lookAndFeel);
        VideoScreen second (lookAndFeel);
        // Until a selection is made the clip pointer stands on the glitch strip, so it is not null
        // even then.
        EXPECT_EQ (first.getClipStrip(), first.getSwapStrip()) << "no clip before the first selection";

        for (auto* screen : { &first, &second })
        {
            screen->panel.mode = TimeMode::level;
            screen->panel.triggerType = TriggerType::alternating;
            screen->updateClipStrip();
        }

        ASSERT_NE (first.getClipStrip(), nullptr);
        // The same address, not merely equal pixels, is what shows that the second screen did not
        // decode its own copy.
        EXPECT_EQ (first.getClipStrip(), second.getClipStrip());
        EXPECT_EQ (first.getClipStrip()->getFrameWidth(), 216);
        EXPECT_EQ (first.getClipStrip()->getFrameHeight(), 517);
        EXPECT_EQ (first.getClipStrip()->getNumFrames(), 50);
    }
    // Both screens ended with the block above, so a strip still held here would be kept alive by
    // something other than a screen.
    EXPECT_FALSE (PaletteStrip::isHeld (BinaryData::ampalt50frms216x517min_png)) << "held after the last screen";
    EXPECT_FALSE (PaletteStrip::isHeld (BinaryData::swap_png)) << "held after the last screen";
}

TEST_F (VideoScreenTest, TheFirstPaintShowsTheClipOfTheCurrentIndices)
{
    VideoScreen screen (lookAndFeel);
    screen.frameIndex = 3;
    // No clip has been selected by hand: painting has to do it, so the strip can be checked only
    // after this line. Mode and trigger type are at their defaults, the first entry of the clip
    // table.
    const auto shown = snapshotOf (screen);
    const auto clip = embedded (BinaryData::grnall50frms216x517min_png, BinaryData::grnall50frms216x517min_pngSize);

    EXPECT_EQ (screen.getClipStrip(),
               heldStrip (BinaryData::grnall50frms216x517min_png, BinaryData::grnall50frms216x517min_pngSize));
    // Frames are stacked downwards, so frame 3 begins at row 3 * 517 = 1551 of the strip.
    EXPECT_TRUE (samePixels (shown, { 0, 0, 216, 517 }, clip, { 0, 3 * 517 }));
}

// Above 100 % the screen shows the clip frame enlarged with hard pixels. At 200 % every pixel of the
// frame is a block of two by two, opaque to the edges; at other scales the frame is enlarged as a
// picture of its own, so that every frame is sampled alike whatever its place in the strip.
TEST_F (VideoScreenTest, AboveOneHundredPercentTheFrameIsTheDecodedFrameEnlarged)
{
    const auto clip = embedded (BinaryData::grnall50frms216x517min_png, BinaryData::grnall50frms216x517min_pngSize);
    // A clipped image still refers to the pixels of the whole strip. The copy has edges of its
    // own, so enlarging it cannot reach into the neighbouring frames.
    const auto frame = clip.getClippedImage ({ 0, 3 * 517, 216, 517 }).createCopy();
    VideoScreen screen (lookAndFeel);
    screen.frameIndex = 3;

    for (const float scale : { 1.25f, 1.5f, 3.0f })
    {
        const auto shown = screen.createComponentSnapshot (screen.getLocalBounds(), true, scale);
        juce::Image expected (juce::Image::ARGB, shown.getWidth(), shown.getHeight(), true);
        {
            juce::Graphics g (expected);
            // The scale a snapshot paints at: its rounded size over the screen's.
            g.addTransform (
                juce::AffineTransform::scale ((float) shown.getWidth() / 216.0f, (float) shown.getHeight() / 517.0f));
            // Low quality means nearest-pixel sampling in JUCE, which gives the hard edges; a
            // smoother setting would blend neighbours and match nowhere along an outline.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (frame, 0, 0, 216, 517, 0, 0, 216, 517);
        }
        EXPECT_TRUE (samePixels (shown, shown.getBounds(), expected, {})) << "at " << scale * 100.0f << " %";
    }

    const auto shown = screen.createComponentSnapshot (screen.getLocalBounds(), true, 2.0f);
    // Fatal, because the loop below reads every pixel of this size. Halving with integer division
    // sends columns 0 and 1 to source column 0, and 430 and 431 to column 215.
    ASSERT_EQ (shown.getBounds(), juce::Rectangle<int> (432, 1034));
    for (int y = 0; y < 1034; ++y)
        for (int x = 0; x < 432; ++x)
            ASSERT_EQ (shown.getPixelAt (x, y), frame.getPixelAt (x / 2, y / 2)) << "at 200 %, " << x << ", " << y;
}

//==============================================================================
// A point where the clip frame and the Mix overlay differ clearly, so the blend shows.
juce::Point<int> pointWhereTheyDiffer (const juce::Image& clip, int frame, const juce::Image& overlay)
{
    for (int y = 160; y < 500; y += 7)
        for (int x = 10; x < 200; x += 7)
        {
            const auto a = clip.getPixelAt (x, frame * 517 + y);
            // The overlay is drawn one pixel in from the left and top edges, so screen point (x,
            // y) shows its pixel (x - 1, y - 1).
            const auto b = overlay.getPixelAt (x - 1, y - 1);

            // The differences of the three channels are added up. With more than 120 between the
            // pictures, a half blend is over 60 away from either, well clear of the tolerance of 2
            // per channel used later.
            if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                    + std::abs (a.getBlue() - b.getBlue())
                > 120)
                return { x, y };
        }

    // No such point: the caller stops on the negative x before using it to read pixels.
    return { -1, -1 };
}

struct OverlayCase
{
    const char* what;
    bool highSpeed;
    float mix;
    // Equals 1 - mix / 100 while the animation is on, and 0 while it is off, whatever the mix.
    float overlayShare; // 0 = the clip alone, 1 = the overlay alone
};

TEST_F (VideoScreenTest, MixOverlayOpacityFollowsMix)
{
    const OverlayCase cases[] = {
        { "Mix 100: no overlay", true, 100.0f, 0.0f },
        { "Mix 50: half the overlay", true, 50.0f, 0.5f },
        { "Mix 0: the overlay covers the screen", true, 0.0f, 1.0f },
        { "animation off: never an overlay", false, 0.0f, 0.0f },
    };

    const auto clip = embedded (BinaryData::grnall50frms216x517min_png, BinaryData::grnall50frms216x517min_pngSize);
    const auto overlay = embedded (BinaryData::mix_overlay_png, BinaryData::mix_overlay_pngSize);
    const auto p = pointWhereTheyDiffer (clip, 0, overlay);
    ASSERT_GE (p.x, 0) << "the clip and the overlay look alike everywhere";

    for (const auto& c : cases)
    {
        VideoScreen screen (lookAndFeel);
        // Set for each case because the setting outlives the screen through the file.
        screen.setHighSpeed (c.highSpeed);
        screen.panel.mixValue = c.mix;

        const auto shown = snapshotOf (screen).getPixelAt (p.x, p.y);
        const auto expected =
            clip.getPixelAt (p.x, p.y).interpolatedWith (overlay.getPixelAt (p.x - 1, p.y - 1), c.overlayShare);

        // The paint and the expected colour may round the blend differently, hence a tolerance
        // instead of equality.
        EXPECT_NEAR (shown.getRed(), expected.getRed(), 2) << c.what;
        EXPECT_NEAR (shown.getGreen(), expected.getGreen(), 2) << c.what;
        EXPECT_NEAR (shown.getBlue(), expected.getBlue(), 2) << c.what;
    }
}

TEST_F (VideoScreenTest, GlitchFramesAndTheLatencyPlateAreDrawnFromTheirOwnImages)
{
    const auto swap = embedded (BinaryData::swap_png, BinaryData::swap_pngSize);
    const auto plate = embedded (BinaryData::latency_overlay_png, BinaryData::latency_overlay_pngSize);

    VideoScreen screen (lookAndFeel);
    screen.frameIndex = 7;
    // A glitch under way is what makes the paint take the glitch strip; frameIndex then counts in
    // that strip, so 7 means its row 7 * 517 = 3619.
    screen.glitchTicksLeft = 2;
    EXPECT_TRUE (samePixels (snapshotOf (screen), { 0, 0, 216, 517 }, swap, { 0, 7 * 517 }));

    screen.panel.timeAlignOn = true;
    // Taking a snapshot does not tick, so the glitch and its frame are unchanged and only the
    // plate is new.
    const auto shown = snapshotOf (screen);
    int coveredPixels = 0;

    for (int y = 0; y < plate.getHeight(); y += 3)
        for (int x = 0; x < plate.getWidth(); x += 3)
        {
            const auto platePixel = plate.getPixelAt (x, y);
            // The plate sits one pixel in, like the Mix overlay, and is laid over the glitch frame
            // by its own alpha. Where it is transparent the frame must show through unchanged.
            const auto expected = swap.getPixelAt (x + 1, 7 * 517 + y + 1).overlaidWith (platePixel);
            const auto actual = shown.getPixelAt (x + 1, y + 1);
            // A fully transparent plate would pass every comparison, so the clearly visible
            // samples are counted and checked after the loop.
            coveredPixels += platePixel.getAlpha() > 64 ? 1 : 0;

            ASSERT_NEAR (actual.getRed(), expected.getRed(), 2) << x << ", " << y;
            ASSERT_NEAR (actual.getGreen(), expected.getGreen(), 2) << x << ", " << y;
            ASSERT_NEAR (actual.getBlue(), expected.getBlue(), 2) << x << ", " << y;
        }

    EXPECT_GT (coveredPixels, 100) << "the plate hardly covers anything";
}

//==============================================================================
TEST_F (VideoScreenTest, MurderCpuMenuShowsTheStateAndTogglesIt)
{
    struct MenuCase
    {
        bool startsOn;
        int result;
        bool endsOn;
        // The text expected in the file afterwards, so the choice is seen to be saved and not only
        // held by the screen.
        const char* stored;
    };
    const MenuCase cases[] = {
        { true, VideoScreen::menuItemMurderCpu, false, "0" },
        { false, VideoScreen::menuItemMurderCpu, true, "1" },
        { true, 0, true, "1" }, // dismissed
        { false, 0, false, "0" },
    };

    for (const auto& c : cases)
    {
        // Has to precede the construction on the next line, where the screen takes over the stored
        // value.
        UserSettings::writeHighSpeed (c.startsOn);
        VideoScreen screen (lookAndFeel);
        const auto menu = screen.makeMenu();

        // The iterator walks the menu it is given without copying it, so the menu is kept in a
        // variable that outlives it.
        juce::PopupMenu::MenuItemIterator items (menu);
        ASSERT_TRUE (items.next());
        EXPECT_EQ (items.getItem().text, "Murder CPU");
        EXPECT_EQ (items.getItem().itemID, VideoScreen::menuItemMurderCpu);
        EXPECT_TRUE (items.getItem().isEnabled);
        EXPECT_EQ (items.getItem().isTicked, c.startsOn);
        ASSERT_TRUE (items.next());
        EXPECT_EQ (items.getItem().text, "Window size");
        EXPECT_NE (items.getItem().subMenu, nullptr);
        // With the two steps above this fixes the whole top level: exactly these items, in this
        // order.
        EXPECT_FALSE (items.next());

        screen.menuItemChosen (c.result);
        EXPECT_EQ (screen.isHighSpeed(), c.endsOn);
        EXPECT_EQ (UserSettings::readHighSpeedText(), c.stored);
    }

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff454545));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff202020));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), juce::Colour (0xfff8f8ff));
}

struct OfferedSize
{
    // The item's ID is the size in percent, so a menu result can be used as the chosen size
    // without a lookup.
    int itemId;
    juce::String text;
    bool ticked;
};

// Reads just the entries of the size submenu, as copies that outlast the menu. Without such a
// submenu the list is empty, which callers notice by its length or by the lack of a tick.
std::vector<OfferedSize> windowSizesOffered (const juce::PopupMenu& menu)
{
    std::vector<OfferedSize> offered;
    juce::PopupMenu::MenuItemIterator items (menu);

    while (items.next())
        if (items.getItem().text == "Window size" && items.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sizes (*items.getItem().subMenu); sizes.next();)
                offered.push_back ({ sizes.getItem().itemID, sizes.getItem().text, sizes.getItem().isTicked });

    return offered;
}

// The one ticked size; 0 when none or several are ticked.
int tickedSize (const std::vector<OfferedSize>& offered)
{
    // 0 means none so far and -1 several. Ticks at 150 and 200 go 0, 150, -1; a third leaves -1,
    // and the final line turns it into 0.
    int ticked = 0;

    for (const auto& size : offered)
        if (size.ticked)
            ticked = ticked == 0 ? size.itemId : -1;

    return std::max (ticked, 0);
}

TEST_F (VideoScreenTest, WindowSizeMenuTicksTheStoredSize)
{
    const std::pair<const char*, int> storedAndTicked[] = {
        { nullptr, 100 },
        { "150", 150 },
        { "200", 200 },
        { "garbage", 100 },
    };

    for (const auto& [stored, ticked] : storedAndTicked)
    {
        // Clears what the previous row stored, so that the first row really runs without a file
        // and each later one with its own value alone.
        home.settingsFile().deleteFile();

        if (stored != nullptr)
        {
            ASSERT_TRUE (home.store (stored, UserSettings::windowSizeKey));
        }

        VideoScreen screen (lookAndFeel);
        const auto offered = windowSizesOffered (screen.makeMenu());
        const auto label = stored != nullptr ? stored : "no file";

        // Fatal, because the loop uses the position in this list as an index into the table of
        // sizes.
        ASSERT_EQ (offered.size(), 5u) << label;

        for (size_t i = 0; i < offered.size(); ++i)
        {
            const auto percent = UserSettings::windowSizes[i];
            EXPECT_EQ (offered[i].itemId, percent) << label;
            EXPECT_EQ (offered[i].text, juce::String (percent) + " %") << label;
            // Checked for each size, so a second tick fails as surely as a missing one.
            EXPECT_EQ (offered[i].ticked, percent == ticked) << label << ", " << percent;
        }
    }
}

TEST_F (VideoScreenTest, ChoosingAWindowSizeStoresItAndTellsTheEditor)
{
    // Starts with the animation off, so the single toggle further down ends in "on", which is also
    // the state that a second, unwanted toggle would undo.
    UserSettings::writeHighSpeed (false);
    VideoScreen screen (lookAndFeel);
    std::vector<int> told;
    screen.onWindowSizeChosen = [&told] (int percent) { told.push_back (percent); };

    for (const auto percent : { 175, 125, 200, 100 })
    {
        screen.menuItemChosen (percent);
        EXPECT_EQ (UserSettings::readWindowSize(), percent);
        // The menu is built anew after each choice and must show the new tick with the same screen
        // still in use. The first choice is 175, not the default of 100, so a choice that did
        // nothing would show.
        EXPECT_EQ (tickedSize (windowSizesOffered (screen.makeMenu())), percent);
    }

    // Dismissing the menu, toggling the animation or an unknown result never resizes.
    for (const auto other : { 0, VideoScreen::menuItemMurderCpu, 99, 300 })
        screen.menuItemChosen (other);

    // Still just the four valid choices, in order: 0, 99 and 300 added nothing, and neither did
    // the toggle.
    EXPECT_EQ (told, (std::vector<int> { 175, 125, 200, 100 }));
    EXPECT_EQ (UserSettings::readWindowSize(), 100);
    EXPECT_TRUE (screen.isHighSpeed()) << "only the Murder CPU result toggles the animation";

    // Without an editor listening the choice is still stored.
    screen.onWindowSizeChosen = nullptr;
    // Calling an empty std::function throws, so the screen has to check for a listener before it
    // tells anyone.
    screen.menuItemChosen (150);
    EXPECT_EQ (UserSettings::readWindowSize(), 150);
}

// The editor answers which sizes fit the screen; those that do not are shown disabled, and the
// stored one stays ticked even then.
TEST_F (VideoScreenTest, WindowSizesThatDoNotFitAreShownDisabled)
{
    // The stored size is one that the answer below refuses, which puts the tick and the disabled
    // state on the same entry.
    ASSERT_TRUE (home.store ("200", UserSettings::windowSizeKey));
    VideoScreen screen (lookAndFeel);
    std::vector<int> asked;
    screen.windowSizeFits = [&asked] (int percent) {
        asked.push_back (percent);
        return percent <= 125;
    };

    const auto menu = screen.makeMenu();
    // Each size is asked about once, in menu order, while the menu is being built. A later change
    // in what fits therefore shows only in the next menu.
    EXPECT_EQ (asked, (std::vector<int> { 100, 125, 150, 175, 200 }));

    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        // Passes over the plain entry, whose ID is not a percentage.
        if (items.getItem().subMenu == nullptr)
            continue;

        for (juce::PopupMenu::MenuItemIterator sizes (*items.getItem().subMenu); sizes.next();)
        {
            const auto percent = sizes.getItem().itemID;
            EXPECT_EQ (sizes.getItem().isEnabled, percent <= 125) << percent;
            EXPECT_EQ (sizes.getItem().isTicked, percent == 200) << percent;
        }
    }

    // Nobody asked, every size is offered.
    screen.windowSizeFits = nullptr;
    const auto unasked = screen.makeMenu();
    // The second argument makes the iterator go into submenus as well; without it the sizes
    // themselves would not be visited.
    for (juce::PopupMenu::MenuItemIterator items (unasked, true); items.next();)
        EXPECT_TRUE (items.getItem().isEnabled) << items.getItem().text;
}
} // namespace
