#pragma once

#include "screen/HelpTexts.h"
#include "screen/PanelState.h"
#include "screen/UniformDraw.h"
#include "screen/WindowTick.h"

#include "pictures/WindowPicture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <optional>
#include <random>

// The help sheet laid over the whole window while the help button is on. It dims the panel,
// labels the controls, prints the current trigger level, mix and size beside their knobs and,
// in a column over the screen, explains whichever control the mouse is over. Over no control
// the column shows a welcome message that slowly eats itself. Clicks pass through to the
// controls underneath; the editor shows and hides the sheet and writes the values it prints.
class HelpOverlay : public juce::Component, public WindowTick
{
public:
    // Past this length the intro text starts over from the welcome message.
    static constexpr int maxIntroLength = 336;

    using HelpTopic = ::HelpTopic;

    static const juce::String welcomeMessage;

    HelpOverlay();

    // The twelve explained controls, tested in this order; built once and shared.
    static const std::array<HelpTopic, 12>& helpTopics();

    // The first topic whose rectangle holds the point, or none.
    static const HelpTopic* topicAt (juce::Point<int> position);

    // The printed values; a size outside the tables prints nothing.
    static juce::String triggerLevelText (float decibels);
    static juce::String mixText (float percent);
    static juce::String sizeText (TimeMode mode, MaxSize maxSize, float size, float sizeBeats);

    // One step of the intro text's decay: random characters, now and then a hexadecimal dump,
    // stray phrases, a fresh start past maxIntroLength characters, and sometimes a reversal.
    static juce::String advanceIntroText (juce::String text, const UniformDraw& draw);

    const juce::String& getIntroText() const noexcept { return introText; }

    // What the column shows now: the help of the explained control, or the intro text. A
    // screen reader reads it as the sheet's value while the sheet is shown.
    juce::String explainedText() const;

    // Restarts the intro generator from a known seed (it starts from the OS random device).
    void seedRandom (uint32_t seed);

    void paint (juce::Graphics& g) override;
    void visibilityChanged() override;
    void timerCallback() override;

    // Written by the editor on every tick.
    PanelState panel;

    // Where the control the Tab key moved to sits; while set, the column explains that control
    // instead of whatever the mouse is over. Written by the editor as focus moves.
    std::optional<juce::Point<int>> keyboardFocusPoint;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void drawValues (juce::Graphics& g) const;
    void drawHelpColumn (juce::Graphics& g);
    juce::Point<int> mousePosition() const;
    juce::Point<int> explainedPoint() const;
    double nextIntroDraw();

    WindowPicture normalBackground;
    WindowPicture beatBackground;
    juce::String introText;
    juce::Font labelFont;
    std::mt19937 introRandom;
    std::uniform_real_distribution<double> introDistribution { 0.0, 1.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpOverlay)
};
