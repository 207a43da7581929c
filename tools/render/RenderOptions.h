#pragma once

#include "engine/Choices.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace render
{
enum class SampleFormat
{
    sameAsInput,
    int16,
    int24,
    float32
};

// What one run of the renderer was asked to do. Parameter fields are unset when the option was not
// given, so that a state loaded with --state keeps its value for them.
struct RenderSettings
{
    juce::String inputPath, outputPath;

    std::optional<double> sizeSeconds;
    std::optional<int> sizeBeatsIndex, triggerType, mode, maxSize;
    std::optional<float> triggerLevelDb, mixPercent;
    std::optional<bool> timeAlign, stuck;

    double tempo = 120.0;
    bool playing = true;
    int blockSize = 512;
    std::optional<uint32_t> seed;

    juce::String statePath, saveStatePath, plotPath;
    int plotWidth = 1200, plotHeight = 640;

    SampleFormat format = SampleFormat::sameAsInput;
    bool compensate = false;
    bool quiet = false;

    juce::StringArray given; // the options on the command line, each once, in the order first given
};

struct ParsedCommandLine
{
    enum class Action
    {
        render,
        showHelp,
        showVersion,
        fail
    };

    Action action = Action::fail;
    RenderSettings settings;
    juce::String error; // one line, naming the option and what it accepts
};

// Reads the arguments after the program name. Pure: touches no file.
ParsedCommandLine parseCommandLine (const juce::StringArray& args);

juce::String helpText();

// One line for each option given that the effect does not use with this mode and trigger, e.g.
// "--size is ignored in beat mode"; the mode may come from --state, so it is the one in effect.
juce::StringArray ignoredOptionWarnings (const RenderSettings& settings, TimeMode mode, TriggerType trigger);

// Names the user types for the choices, in parameter index order: "1/16t" ... "1bar", "all" ...
juce::StringArray sizeBeatsNames();
juce::StringArray triggerNames();
juce::StringArray modeNames();
juce::StringArray maxSizeNames();
} // namespace render
