#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace render
{
// Four bars of kick, snare and hi-hat at 120 BPM in stereo: every hit is a sharp onset, so what the
// effect does to it is plain to see and to hear.
juce::AudioBuffer<float> drumLoop (double sampleRate);

// Adds `voice` (at `voiceRate`, mono or stereo) to `mix` from `offsetSeconds` on, resampled to `sampleRate`
// and brought to a level that sits over the drums; the sum is kept below full scale.
void mixVoiceOver (juce::AudioBuffer<float>& mix, double sampleRate, const juce::AudioBuffer<float>& voice,
                   double voiceRate, double offsetSeconds);
} // namespace render
