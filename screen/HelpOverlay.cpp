/*
 * Paints the help sheet over the window: a background picture, the current parameter values, and a
 * column that explains the control under the pointer or keyboard focus. Where no topic applies,
 * the column shows a welcome text that decays at random. While the sheet is visible, a timer asks
 * for repaints, and each paint without a topic moves the decay on one step, so introText is state
 * that painting changes. The accessibility handler at the end looks up the same topic or text,
 * without advancing it.
 */
#include "screen/HelpOverlay.h"

#include "screen/ArialFont.h"
#include "screen/HelpTexts.h"
#include "plugin/ParameterTables.h"
#include "screen/LayoutRectangle.h"

#include "WindowPictureTable.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

const juce::String HelpOverlay::welcomeMessage { helpTexts::welcomeMessage };

namespace
{
const juce::Colour valueColour { 0xfff86b58 };
const juce::Colour helpColour { 0xfffcc120 };
const juce::Colour introColour { 0xff0c826e };

// The help column over the screen: every line ends at x 239.
constexpr float columnX = 35.0f;
constexpr float columnFirstBaseline = 68.0f;
// The right edge is 35 + 204 = 239. Text is justified to it, so a change to columnX needs the
// opposite change here.
constexpr float columnWidth = 204.0f;

struct MaxSizeLabel
{
    const char* text;
    windowLayout::Rect box;
};

// Beside the lit Max Size button, by choice.
const std::array<MaxSizeLabel, 3> maxSizeLabels { {
    { helpTexts::maxSizeLabels[0], windowLayout::helpValue::maxSizeSmall },
    { helpTexts::maxSizeLabels[1], windowLayout::helpValue::maxSizeMedium },
    { helpTexts::maxSizeLabels[2], windowLayout::helpValue::maxSizeLarge },
} };

constexpr double maxCharactersPerStep = 6.0;
// Added to firstPrintable, the rounded span covers codes 32 to 126, the printable ASCII range; a
// draw of 0.5 gives 47 + 32 = 79, the letter O.
constexpr double printableSpan = 94.0;
constexpr int firstPrintable = 32;
// With draws spread evenly from 0 to 1, this passes about one step in a hundred, and the reversal
// threshold about three.
constexpr double hexDumpThreshold = 0.99;
constexpr double reversalThreshold = 0.97;

juce::String fixedText (double value, int decimals)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a point even if the host has set a global locale
    // that writes a comma.
    out.imbue (std::locale::classic());
    out << std::fixed << std::setprecision (decimals) << value;
    return out.str();
}

// Halves away from zero (juce::roundToInt would round them to even).
int roundHalfAway (double value)
{
    return (int) std::lround (value);
}

juce::String hexDumpOfAllButLast (const juce::String& text)
{
    // Works on UTF-8 bytes, in groups of one: "Hel" loses its last letter and becomes "48 65". The
    // text grows to nearly three times its length, which is one way it reaches the limit in
    // advanceIntroText.
    const auto bytes = text.dropLastCharacters (1).toStdString();
    return juce::String::toHexString (bytes.data(), (int) bytes.size(), 1);
}

juce::String reversed (const juce::String& text)
{
    std::vector<juce::juce_wchar> characters;

    // Collects whole code points, so that reversing cannot tear a multi-byte character apart. The
    // vector has no terminating zero, which is why its size is passed on below.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        characters.push_back (p.getAndAdvance());

    std::reverse (characters.begin(), characters.end());
    return { juce::CharPointer_UTF32 (characters.data()), characters.size() };
}

} // namespace

const std::array<HelpOverlay::HelpTopic, 12>& HelpOverlay::helpTopics()
{
    return helpTexts::topics();
}

HelpOverlay::HelpOverlay()
    : normalBackground (windowPictureTable::helpSheet),
      beatBackground (windowPictureTable::helpSheetBeats),
      introText (welcomeMessage),
      labelFont (makeArialFont (15.0f, juce::Font::bold)),
      introRandom (std::random_device {}())
{}

void HelpOverlay::visibilityChanged()
{
    // Shown, the sheet animates; hidden, which it mostly is, it takes no timer wake-ups.
    if (isVisible())
        startTimer (windowLayout::tickMilliseconds);
    else
        stopTimer();
}

const HelpOverlay::HelpTopic* HelpOverlay::topicAt (juce::Point<int> position)
{
    // Where areas overlap, the earlier topic wins. The result points into the topic table, so the
    // caller must not delete it.
    for (const auto& topic : helpTopics())
        if (topic.area.contains (position))
            return &topic;

    return nullptr;
}

juce::String HelpOverlay::triggerLevelText (float decibels)
{
    return fixedText (decibels, 1) + " dB";
}

juce::String HelpOverlay::mixText (float percent)
{
    return fixedText (percent, 1) + "%";
}

juce::String HelpOverlay::sizeText (TimeMode mode, MaxSize maxSize, float size, float sizeBeats)
{
    // The index is checked before use and then truncated. A negative value, one past the last
    // choice or NaN gives an empty text instead of a read outside the table.
    if (mode == TimeMode::beat)
        return sizeBeats >= 0.0f && sizeBeats < (float) sizeBeatsChoices.size() ? sizeBeatsChoices[(int) sizeBeats]
                                                                                : juce::String();

    if ((mode != TimeMode::millisecond && mode != TimeMode::level) || ! hasEntryFor (maxSizeRanges, maxSize))
        return {};

    // The range turns the parameter value into seconds, so 1.5 seconds is shown as "1500 ms".
    const auto milliseconds = maxSizeRanges[(size_t) indexOf (maxSize)].secondsAt (size) * 1000.0f;
    return fixedText (milliseconds, 0) + " ms";
}

juce::String HelpOverlay::advanceIntroText (juce::String text, const UniformDraw& draw)
{
    // Draws are taken in a fixed order, and the steps below depend on it: adding or moving one
    // changes the whole sequence that a given seed produces.
    const auto count = (int) (draw() * maxCharactersPerStep);

    for (int i = 0; i < count; ++i)
        text +=
            juce::String::charToString ((juce::juce_wchar) (roundHalfAway (draw() * printableSpan) + firstPrintable));

    if (draw() > hexDumpThreshold)
        text = hexDumpOfAllButLast (text);

    // Every phrase takes a draw of its own, so one step can add several phrases or none.
    for (const auto& phrase : helpTexts::glitchPhrases)
        if (draw() > phrase.threshold)
            text += phrase.text;

    if (const auto length = text.length(); length > maxIntroLength)
    {
        // Picks where the surviving tail begins. At length 400 a draw of 0.5 gives 199, which
        // keeps 201 characters behind a fresh welcome message; a draw of 0 gives -1, which is
        // raised to 0. An early start can leave the text above the limit, and the next step then
        // cuts again.
        const auto start = roundHalfAway (draw() * length - 1.0);
        text = welcomeMessage + text.substring (std::max (start, 0));
    }

    if (draw() > reversalThreshold)
        text = reversed (text);

    return text;
}

void HelpOverlay::seedRandom (uint32_t seed)
{
    introRandom.seed (seed);
    // Clears anything the distribution has kept from earlier draws, so the same seed gives the
    // same sequence.
    introDistribution.reset();
}

double HelpOverlay::nextIntroDraw()
{
    return introDistribution (introRandom);
}

void HelpOverlay::timerCallback()
{
    repaint();
}

void HelpOverlay::paint (juce::Graphics& g)
{
    (panel.mode == TimeMode::beat ? beatBackground : normalBackground).drawAt (g, 0, 0);
    drawValues (g);
    drawHelpColumn (g);
}

void HelpOverlay::drawValues (juce::Graphics& g) const
{
    g.setFont (labelFont);
    g.setColour (valueColour);

    // The label names the range in time units, so it is left out in beat mode, where the size is a
    // note length. The table check guards the index below.
    if (panel.mode != TimeMode::beat && hasEntryFor (maxSizeLabels, panel.maxSize))
    {
        const auto& label = maxSizeLabels[(size_t) indexOf (panel.maxSize)];
        g.drawText (label.text, toRectangle (label.box), juce::Justification::left, true);
    }

    g.drawText (triggerLevelText (panel.triggerLevelValue), toRectangle (windowLayout::helpValue::triggerLevel),
                juce::Justification::right);
    g.drawText (mixText (panel.mixValue), toRectangle (windowLayout::helpValue::mix), juce::Justification::right);
    g.drawText (sizeText (panel.mode, panel.maxSize, (float) panel.sizeValue, (float) panel.sizeBeatsValue),
                toRectangle (windowLayout::helpValue::size), juce::Justification::right);
}

void HelpOverlay::drawHelpColumn (juce::Graphics& g)
{
    g.setColour (helpColour);
    const auto* topic = topicAt (explainedPoint());

    // While a topic is shown the intro text stands still, and it resumes from the same state
    // afterwards.
    if (topic == nullptr)
    {
        introText = advanceIntroText (introText, [this] { return nextIntroDraw(); });
        g.setColour (introColour);
        // Must follow setColour, because it alters the opacity of the current colour. The draw
        // makes the text flicker between 0.8 and 1.0: 0.5 gives 0.9.
        g.setOpacity ((float) (0.8 + 0.2 * nextIntroDraw()));
    }

    juce::GlyphArrangement column;
    column.addJustifiedText (labelFont, topic != nullptr ? topic->text : introText, columnX, columnFirstBaseline,
                             columnWidth, juce::Justification::right, 0.0f);
    column.draw (g);
}

juce::Point<int> HelpOverlay::mousePosition() const
{
    // Off screen no pointer can be over the sheet, and asking the window system would fail where
    // there is no display at all (painting into an image).
    return isShowing() ? getMouseXYRelative() : juce::Point<int> { -1, -1 };
}

juce::Point<int> HelpOverlay::explainedPoint() const
{
    // Keyboard focus takes precedence over the pointer, even when the pointer rests on another
    // topic.
    return keyboardFocusPoint.has_value() ? *keyboardFocusPoint : mousePosition();
}

juce::String HelpOverlay::explainedText() const
{
    const auto* topic = topicAt (explainedPoint());
    return topic != nullptr ? topic->text : introText;
}

namespace
{
class HelpSheetAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    // The text interface is handed to the base class, which owns it. Both keep a reference to the
    // sheet, so the sheet must outlive the handler; JUCE ties a handler's life to its component.
    explicit HelpSheetAccessibilityHandler (HelpOverlay& sheet)
        : juce::AccessibilityHandler (sheet, juce::AccessibilityRole::staticText, {},
                                      { std::make_unique<ExplainedText> (sheet) }),
          overlay (sheet)
    {}

    juce::String getTitle() const override { return "Help text"; }

    // A hidden sheet says nothing, even to a client that holds on to it.
    juce::AccessibleState getCurrentState() const override
    {
        const auto state = juce::AccessibilityHandler::getCurrentState();
        return overlay.isVisible() ? state : state.withIgnored();
    }

private:
    class ExplainedText : public juce::AccessibilityTextValueInterface
    {
    public:
        explicit ExplainedText (const HelpOverlay& sheet)
            : overlay (sheet)
        {}

        bool isReadOnly() const override { return true; }
        juce::String getCurrentValueAsString() const override
        {
            // Visibility is checked here as well as in the state, since a client can ask for the
            // value without looking at the state first.
            return overlay.isVisible() ? overlay.explainedText() : juce::String();
        }
        void setValueAsString (const juce::String&) override {}

    private:
        const HelpOverlay& overlay;
    };

    const HelpOverlay& overlay;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> HelpOverlay::createAccessibilityHandler()
{
    return std::make_unique<HelpSheetAccessibilityHandler> (*this);
}
