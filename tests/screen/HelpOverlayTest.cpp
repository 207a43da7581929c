// The help sheet: the values it prints, which control's help a point selects, that every help
// text fits its column over the screen, the intro text's decay rules step by step, and which
// labels a paint puts beside the knobs.

#include "screen/ScreenTestSupport.h"

#include "screen/ArialFont.h"
#include "editor/ComponentSnapshot.h"
#include "screen/HelpOverlay.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Tests the help sheet from its static functions up to its pixels. Value texts, topics and intro
// steps are checked against tables, and the intro steps take their chances from a script in place
// of a random generator. The paint tests share a fixture that sets the panel values, then examine
// the intro text or compare snapshots with the sheet images. The last test watches the timer as
// the sheet is shown and hidden.
struct TextCase
{
    juce::String printed, expected;
};

TEST (HelpOverlayValues, PrintedTexts)
{
    constexpr auto millisecond = TimeMode::millisecond, beat = TimeMode::beat, level = TimeMode::level;
    constexpr auto small = MaxSize::small, medium = MaxSize::medium, large = MaxSize::large;
    // The sizes fit 20 + size * (max - 20) ms, with a max of 500 for small, 1000 for medium and
    // 2000 for large: medium at 0.5 gives 20 + 490 = 510. One decimal is kept for dB and percent,
    // so -19.96 becomes -20.0. Unknown choices give an empty text.
    const TextCase cases[] = {
        { HelpOverlay::triggerLevelText (-10.0f), "-10.0 dB" },
        { HelpOverlay::triggerLevelText (-45.0f), "-45.0 dB" },
        { HelpOverlay::triggerLevelText (-19.96f), "-20.0 dB" },
        { HelpOverlay::mixText (100.0f), "100.0%" },
        { HelpOverlay::mixText (0.0f), "0.0%" },
        { HelpOverlay::mixText (33.3f), "33.3%" },
        // mode, Max Size, size, note value
        { HelpOverlay::sizeText (millisecond, medium, 0.5f, 0.0f), "510 ms" },
        { HelpOverlay::sizeText (level, medium, 0.5f, 0.0f), "510 ms" },
        { HelpOverlay::sizeText (millisecond, small, 0.0f, 0.0f), "20 ms" },
        { HelpOverlay::sizeText (millisecond, small, 1.0f, 0.0f), "500 ms" },
        { HelpOverlay::sizeText (level, large, 1.0f, 0.0f), "2000 ms" },
        { HelpOverlay::sizeText (millisecond, large, 0.3333f, 0.0f), "680 ms" }, // fixed, no decimals: not 679.934
        { HelpOverlay::sizeText (beat, medium, 0.5f, 7.0f), "1/4" },
        { HelpOverlay::sizeText (beat, medium, 0.5f, 7.9f), "1/4" }, // the index is truncated
        { HelpOverlay::sizeText (choiceAt<TimeMode> (3), medium, 0.5f, 7.0f), "" }, // no such mode
        { HelpOverlay::sizeText (millisecond, choiceAt<MaxSize> (3), 0.5f, 7.0f), "" }, // no such Max Size
        { HelpOverlay::sizeText (beat, medium, 0.5f, 13.0f), "" }, // no such note value
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.printed, c.expected);
}

TEST (HelpOverlayValues, NoteNamesInBeatMode)
{
    // The index runs through groups of three, trip, plain and dot, with the bar alone at the end.
    // Index 7 is in group 7 / 3 = 2 at place 7 % 3 = 1, which is the plain 1/4.
    const char* names[] = { "1/16 trip", "1/16",    "1/16 dot", "1/8 trip", "1/8",     "1/8 dot", "1/4 trip",
                            "1/4",       "1/4 dot", "1/2 trip", "1/2",      "1/2 dot", "1 bar" };

    for (int index = 0; index < 13; ++index)
        EXPECT_EQ (HelpOverlay::sizeText (TimeMode::beat, MaxSize::small, 0.0f, (float) index), names[index]) << index;
}

//==============================================================================
struct TopicCase
{
    juce::Point<int> position;
    const char* title; // nullptr: no control, the intro text runs
};

TEST (HelpOverlayTopics, ThePointerSelectsTheFirstRectangleHoldingIt)
{
    // Left and top edges belong to a rectangle, right and bottom edges do not. The first one ends
    // at x 403 and y 139, so (402, 138) is its last point, and y 139 falls in a gap before the
    // next one.
    const TopicCase cases[] = {
        { { 293, 55 }, "TRIGGER MODE: MILLISECONDS" },
        { { 402, 138 }, "TRIGGER MODE: MILLISECONDS" },
        { { 403, 100 }, nullptr }, // one past its right edge
        { { 350, 139 }, nullptr }, // one past its bottom edge
        { { 350, 141 }, "TRIGGER MODE: NOTE VALUE" },
        { { 350, 300 }, "TRIGGER MODE: TRIGGER ON LEVEL" },
        { { 428, 55 }, "TRIGGER TYPE: REVERSE ALL" },
        { { 539, 225 }, "TRIGGER TYPE: REVERSE ALTERNATING" },
        { { 480, 250 }, "TRIGGER TYPE: REVERSE RANDOM" },
        { { 340, 360 }, "TRIGGER LEVEL KNOB" },
        { { 310, 410 }, "MIX KNOB" },
        { { 410, 440 }, "SIZE KNOB" },
        { { 462, 336 }, "TIME ALIGN MODE" },
        { { 461, 350 }, nullptr }, // the left part of the switch
        { { 530, 450 }, "MAXIMUM SIZE" },
        { { 520, 500 }, "STUCK MODE" },
        { { 100, 300 }, nullptr }, // over the screen
        { { -1, -1 }, nullptr }, // outside the window
        { { 700, 50 }, nullptr },
    };

    for (const auto& c : cases)
    {
        const auto* topic = HelpOverlay::topicAt (c.position);
        const auto where = c.position.toString();

        if (c.title == nullptr)
        {
            EXPECT_EQ (topic, nullptr) << where;
            continue;
        }

        ASSERT_NE (topic, nullptr) << where;
        EXPECT_TRUE (topic->text.startsWith (juce::String (c.title) + "\n\n")) << where << ": " << topic->text;
    }
}

TEST (HelpOverlayTopics, EveryTextFitsItsColumnOverTheScreen)
{
    const auto font = makeArialFont (15.0f, juce::Font::bold);
    const juce::Rectangle<float> screenArea { 29.0f, 27.0f, 216.0f, 517.0f };

    for (const auto& topic : HelpOverlay::helpTopics())
    {
        juce::GlyphArrangement column;
        // The column runs from x 35 to 35 + 204 = 239 and the screen from 29 to 29 + 216 = 245,
        // which leaves 6 pixels on both sides. The 68 is the baseline of the first line, not its
        // top.
        column.addJustifiedText (font, topic.text, 35.0f, 68.0f, 204.0f, juce::Justification::right, 0.0f);
        const auto bounds = column.getBoundingBox (0, -1, true);

        EXPECT_TRUE (screenArea.contains (bounds)) << topic.text << "\nlaid out in " << bounds.toString();
    }
}

//==============================================================================
juce::String repeated (const char* pattern, int length)
{
    juce::String text;

    // Overshoots by less than one pattern, and the substring then cuts to the exact length. The
    // pattern must not be empty, or the loop never ends.
    while (text.length() < length)
        text += pattern;

    return text.substring (0, length);
}

juce::String backwards (const juce::String& text)
{
    juce::String result;

    for (int i = text.length(); --i >= 0;)
        result += juce::String::charToString (text[i]);

    return result;
}

// One chance for each of the eight phrases, all too low to add one.
const std::vector<double> noPhrases (8, 0.0);

// Joins the parts into one flat list, in the order a step draws: the number of added characters
// and then one chance for each, the dump, the eight phrases, the start of the tail if the text is
// too long, and the reversal.
std::vector<double> script (std::initializer_list<std::vector<double>> parts)
{
    std::vector<double> all;

    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());

    return all;
}

struct IntroCase
{
    const char* rule;
    juce::String before;
    std::vector<double> draws;
    juce::String after;
};

TEST (HelpOverlayIntro, EachStepFollowsItsRules)
{
    const auto allPhrases = juce::String ("\nPlease apply safety gel before continuing\n") + " Futile "
                            + " Powered By Peyote " + " Consume " + " Breed " + " Please Enjoy "
                            + " Please Use Emergency Exit " + " Reactor Unstable ";
    const auto long337 = repeated ("0123456789", 337);
    const auto text120 = repeated ("ab", 120);
    // The dump leaves out the last character, so 119 of the 120 are written as two digits and a
    // space. Without the final space that makes 119 * 3 - 1 = 356 characters, which is over 336
    // and sets off the restart in the same step.
    const auto dumpOf120 = repeated ("61 62 ", 119 * 3).trimEnd();

    // In the second row 0.999 asks for five characters, and each further chance picks a code from
    // 32 to 126: 0.75 gives 32 + 70.5 = 102.5, rounded to 103, which is g. Rows that start over
    // need one chance more, for the tail: 0.5 starts it at index 168 and so keeps 337 - 168 = 169
    // characters.
    const IntroCase cases[] = {
        { "a quiet step changes nothing", "abc", script ({ { 0.0, 0.0 }, noPhrases, { 0.0 } }), "abc" },
        { "up to five printable characters, codes rounded half away from zero", "abc",
          script ({ { 0.999, 0.0, 0.999999, 0.75, 0.25, 0.5 }, { 0.0 }, noPhrases, { 0.0 } }), "abc ~g8O" },
        { "a hexadecimal dump of all but the last character", "Hello", script ({ { 0.0, 0.995 }, noPhrases, { 0.0 } }),
          "48 65 6c 6c" },
        { "no dump at exactly 0.99", "Hello", script ({ { 0.0, 0.99 }, noPhrases, { 0.0 } }), "Hello" },
        { "only Please Enjoy comes at 0.97", "x", script ({ { 0.0, 0.0 }, std::vector<double> (8, 0.97), { 0.0 } }),
          "x Please Enjoy " },
        { "every phrase, in order", "x", script ({ { 0.0, 0.0 }, std::vector<double> (8, 0.995), { 0.0 } }),
          "x" + allPhrases },
        { "a reversal above 0.97", "abc", script ({ { 0.0, 0.0 }, noPhrases, { 0.98 } }), "cba" },
        { "no reversal at exactly 0.97", "abc", script ({ { 0.0, 0.0 }, noPhrases, { 0.97 } }), "abc" },
        { "336 characters are kept", repeated ("0123456789", 336), script ({ { 0.0, 0.0 }, noPhrases, { 0.0 } }),
          repeated ("0123456789", 336) },
        { "337 characters start over with a tail from the rounded start", long337,
          script ({ { 0.0, 0.0 }, noPhrases, { 0.5, 0.0 } }), HelpOverlay::welcomeMessage + long337.substring (168) },
        { "a start below zero keeps the whole text as the tail", long337,
          script ({ { 0.0, 0.0 }, noPhrases, { 0.0, 0.0 } }), HelpOverlay::welcomeMessage + long337 },
        { "a long dump starts over in the same step, then reverses", text120,
          script ({ { 0.0, 0.995 }, noPhrases, { 0.0, 0.98 } }), backwards (HelpOverlay::welcomeMessage + dumpOf120) },
    };

    for (const auto& c : cases)
    {
        // draw() returns a function that refers back to this object, so the object has to outlive
        // the call.
        ScriptedDraws draws (c.draws);
        EXPECT_EQ (HelpOverlay::advanceIntroText (c.before, draws.draw()), c.after) << c.rule;
        // A rule that draws too few chances fails here, and one that draws too many fails inside
        // ScriptedDraws, so a changed number of draws shows even where the text is right.
        EXPECT_TRUE (draws.allUsed()) << c.rule << ": drew " << draws.usedCount() << " of " << c.draws.size();
    }
}

//==============================================================================
class HelpOverlayPaint : public testing::Test
{
protected:
    // These values have printed texts known from the tables above: -10.0 dB, 100.0%, 510 ms and
    // 1/4. The tests that compare pixels set the mode themselves.
    HelpOverlayPaint()
    {
        overlay.setBounds (0, 0, 593, 610);
        overlay.seedRandom (7);
        overlay.panel.maxSize = MaxSize::medium;
        overlay.panel.triggerLevelValue = -10.0f;
        overlay.panel.mixValue = 100.0f;
        overlay.panel.sizeValue = 0.5;
        overlay.panel.sizeBeatsValue = 7.0;
    }

    HelpOverlay overlay;
};

TEST_F (HelpOverlayPaint, AnOffScreenSheetRunsTheIntroWithItsOwnSeededGenerator)
{
    HelpOverlay twin;
    twin.setBounds (overlay.getBounds());
    twin.seedRandom (7);

    for (int paint = 0; paint < 40; ++paint)
    {
        snapshotOf (overlay);
        snapshotOf (twin);
    }

    // Two sheets that never moved on would also agree, so the text must have changed as well. A
    // step may change nothing, hence the forty paints.
    EXPECT_NE (overlay.getIntroText(), HelpOverlay::welcomeMessage);
    EXPECT_EQ (overlay.getIntroText(), twin.getIntroText());
}

TEST_F (HelpOverlayPaint, TheSheetIsDrawnWholeInEachMode)
{
    // Right of the help column and above the printed values nothing is drawn but the sheet.
    const juce::Rectangle<int> sheetOnly { 245, 0, 348, 360 };

    for (const auto mode : { TimeMode::millisecond, TimeMode::beat })
    {
        overlay.panel.mode = mode;
        const auto sheet =
            mode == TimeMode::beat
                ? juce::ImageCache::getFromMemory (BinaryData::help_overlay_beats_png,
                                                   BinaryData::help_overlay_beats_pngSize)
                : juce::ImageCache::getFromMemory (BinaryData::help_overlay_png, BinaryData::help_overlay_pngSize);

        // The area ends at the sheet's right edge, 245 + 348 = 593. Its bottom at 360 stays above
        // the highest printed value, whose box starts at y 368.
        EXPECT_TRUE (samePixels (snapshotOf (overlay), sheetOnly, sheet, sheetOnly.getPosition()))
            << "mode " << indexOf (mode);
    }
}

struct LabelCase
{
    const char* label;
    TimeMode mode;
    juce::Rectangle<int> box;
    bool printed;
};

TEST_F (HelpOverlayPaint, ValuesArePrintedBesideTheirControls)
{
    const LabelCase cases[] = {
        { "trigger level", TimeMode::millisecond, { 254, 368, 60, 17 }, true },
        { "mix", TimeMode::millisecond, { 225, 415, 60, 17 }, true },
        { "size in milliseconds", TimeMode::millisecond, { 289, 471, 60, 17 }, true },
        { "size as a note value", TimeMode::beat, { 289, 471, 60, 17 }, true },
        { "size in an unknown mode", choiceAt<TimeMode> (5), { 289, 471, 60, 17 }, false },
        { "Max Size label", TimeMode::millisecond, { 543, 431, 50, 16 }, true },
        { "Max Size label, hidden in Beat mode", TimeMode::beat, { 543, 431, 50, 16 }, false },
    };

    const auto normal =
        juce::ImageCache::getFromMemory (BinaryData::help_overlay_png, BinaryData::help_overlay_pngSize);
    const auto beat =
        juce::ImageCache::getFromMemory (BinaryData::help_overlay_beats_png, BinaryData::help_overlay_beats_pngSize);

    for (const auto& c : cases)
    {
        overlay.panel.mode = c.mode;
        const auto shown = snapshotOf (overlay);
        const auto& background = c.mode == TimeMode::beat ? beat : normal;

        // One differing pixel is enough to count as printed. What the text says is checked by the
        // tables above, not here.
        EXPECT_EQ (! samePixels (shown, c.box, background, c.box.getPosition()), c.printed) << c.label;
    }
}
} // namespace

// The sheet is hidden most of the time; only while shown does it animate on the window's tick.
TEST (HelpOverlayTimer, RunsOnlyWhileTheSheetIsShown)
{
    HelpOverlay overlay;
    EXPECT_FALSE (overlay.isTimerRunning()) << "made hidden";
    // No message loop runs between the calls and the checks, so the timer has to start and stop
    // within setVisible itself.
    overlay.setVisible (true);
    EXPECT_TRUE (overlay.isTimerRunning());
    overlay.setVisible (false);
    EXPECT_FALSE (overlay.isTimerRunning());
}
