#pragma once

#include <juce_graphics/juce_graphics.h>

// The window's texts are set in Arial. JUCE on Linux finds typefaces by scanning font folders
// and matching family names exactly (case included), without fontconfig's aliases, so "arial"
// would find nothing there and the text would vanish. Where Arial is not installed the
// metric-compatible Liberation Sans takes its place, so every label keeps its size and width.

// The family to ask for, given the installed families: Arial under its installed spelling,
// else Liberation Sans, else the platform's default sans-serif.
juce::String arialFamilyName (const juce::StringArray& installedFamilies);

// Arial (or its stand-in) at the given height and style flags (juce::Font::bold ...).
juce::Font makeArialFont (float height, int styleFlags);
