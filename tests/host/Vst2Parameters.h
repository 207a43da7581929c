#pragma once

// The plug-in's parameters as a VST 2 host indexes them, and the normalised values that select
// their choices: what a host outside the plug-in's own code sees.
namespace vst2parameters
{
enum
{
    size,
    sizeBeats,
    triggerLevel,
    triggerType,
    mode,
    maxSize,
    timeAlign,
    mix,
    stuck,
    parameterCount
};

constexpr float millisecondMode = 0.0f, beatMode = 0.5f, levelMode = 1.0f;
constexpr float smallRange = 0.0f, mediumRange = 0.5f, largeRange = 1.0f;
} // namespace vst2parameters
