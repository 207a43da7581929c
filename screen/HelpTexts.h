#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// A control the help overlay explains: where it is on the sheet and what the column says.
struct HelpTopic
{
    juce::Rectangle<int> area; // in sheet coordinates
    juce::String text; // title, blank line, paragraphs
};

// Every word the help overlay prints, apart from how it prints them.
namespace helpTexts
{
// The twelve explained controls, tested in this order; built once and shared.
const std::array<HelpTopic, 12>& topics();

// What the column says over no control, before it starts to decay.
inline constexpr const char* welcomeMessage = "Welcome to Vexmoor Industries Palimora\nNow loading user manual...";

// Phrases that creep into the decaying welcome message, each when a draw exceeds its threshold.
struct GlitchPhrase
{
    const char* text;
    double threshold;
};

inline constexpr std::array<GlitchPhrase, 8> glitchPhrases { {
    { "\nPlease apply safety gel before continuing\n", 0.99 },
    { " Futile ", 0.99 },
    { " Powered By Peyote ", 0.99 },
    { " Consume ", 0.99 },
    { " Breed ", 0.99 },
    { " Please Enjoy ", 0.96 },
    { " Please Use Emergency Exit ", 0.99 },
    { " Reactor Unstable ", 0.99 },
} };

// Beside the lit Max Size button, by choice.
inline constexpr const char* maxSizeLabels[] { "500ms", "1 sec", "2 sec" };
} // namespace helpTexts
