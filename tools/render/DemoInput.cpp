/*
 * Synthesises a stereo drum loop and can lay a recorded voice over it. Each bar's pattern becomes
 * a list of hits, and each hit is computed sample by sample and added to the buffer, whose peak is
 * set at the end. One seeded random generator runs through all the hits, so their order is part of
 * the sound. The voice is resampled to the mix's rate, levelled and added at an offset.
 */
#include "DemoInput.h"

#include <cmath>
#include <vector>

namespace render
{
namespace
{
constexpr double tempo = 120.0;
constexpr int bars = 4, stepsPerBar = 16;
// Loop and voice peaks can add up to 1.55, beyond full scale, which is why the mix has a ceiling
// of its own.
constexpr float loopPeak = 0.85f, voicePeak = 0.7f, mixPeak = 0.95f;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

enum class Drum
{
    kick,
    snare,
    closedHat,
    openHat
};

struct Hit
{
    int step; // sixteenth notes from the start of the bar
    Drum drum;
    float velocity;
};

// One bar; the last bar ends in a snare fill.
std::vector<Hit> barPattern (int bar)
{
    std::vector<Hit> hits { { 0, Drum::kick, 1.0f },  { 6, Drum::kick, 0.8f },   { 8, Drum::kick, 1.0f },
                            { 4, Drum::snare, 0.9f }, { 12, Drum::snare, 0.9f }, { 14, Drum::openHat, 0.5f } };

    // Stops before step 14, which belongs to the open hat. Steps 0, 4, 8 and 12, the beats, are
    // the louder ones.
    for (int step = 0; step < 14; step += 2)
        hits.push_back ({ step, Drum::closedHat, step % 4 == 0 ? 0.6f : 0.35f });

    if (bar % 2 == 1)
        hits.push_back ({ 11, Drum::kick, 0.7f });

    if (bar == bars - 1)
        for (int step : { 13, 15 })
            hits.push_back ({ step, Drum::snare, 0.55f });

    return hits;
}

struct Voice
{
    double length; // seconds
    float pan; // 0 left ... 1 right
};

// The sound of one drum `t` seconds after its hit; `noise` is white noise in [-1, 1] and `previousNoise`
// carries the last noise sample, for a first-difference high-pass that makes snare and hats bright.
float drumSample (Drum drum, double t, float noise, float& previousNoise, double& phase, double sampleRate)
{
    const float bright = noise - previousNoise;
    previousNoise = noise;

    switch (drum)
    {
        case Drum::kick:
        {
            // A sine whose pitch falls from 155 Hz to 45 Hz, with a click at the start.
            phase += twoPi * (45.0 + 110.0 * std::exp (-t / 0.035)) / sampleRate;
            // The click is the plain noise rather than its difference, and lasts 89 samples at
            // 44100 Hz.
            const float click = t < 0.002 ? 0.5f * noise : 0.0f;
            return (float) (std::sin (phase) * std::exp (-t / 0.22)) + click;
        }

        // The tone fades faster than the noise, so the hit starts with a pitch and ends as a
        // rattle.
        case Drum::snare:
            return (float) (0.45 * std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.05)
                            + 0.6 * bright * std::exp (-t / 0.12));

        case Drum::closedHat: return (float) (0.3 * bright * std::exp (-t / 0.025));
        case Drum::openHat: return (float) (0.3 * bright * std::exp (-t / 0.16));
    }

    return 0.0f;
}

// Lengths are several decay times, so little is left at the cut: the closed hat's 0.15 s is six
// times its 0.025 s, down to about 0.25 %.
Voice voiceFor (Drum drum)
{
    switch (drum)
    {
        case Drum::kick: return { 0.6, 0.5f };
        case Drum::snare: return { 0.5, 0.45f };
        case Drum::closedHat: return { 0.15, 0.7f };
        case Drum::openHat: return { 0.6, 0.7f };
    }

    return { 0.0, 0.5f };
}

void addHit (juce::AudioBuffer<float>& out, double sampleRate, juce::int64 at, const Hit& hit, juce::Random& random)
{
    const auto voice = voiceFor (hit.drum);
    // A hit near the end is cut at the buffer's last sample. At 44100 Hz the snare on the final
    // step has 5512 samples left of its 22050.
    const int n = std::min ((int) (voice.length * sampleRate), out.getNumSamples() - (int) at);
    // Both carry over from sample to sample and start afresh for each hit. The kick sums its phase
    // because its frequency keeps changing, so samples must be computed in order from the first.
    float previousNoise = 0.0f;
    double phase = 0.0;

    // Equal-power pan.
    const float left = std::cos (voice.pan * juce::MathConstants<float>::halfPi);
    // At pan 0.5 both gains are about 0.707; their squares add up to 1 at any pan, keeping the
    // power even.
    const float right = std::sin (voice.pan * juce::MathConstants<float>::halfPi);

    for (int i = 0; i < n; ++i)
    {
        // Draws one random number per sample, even where the kick ignores it. Changing a length or
        // the order of hits therefore changes the noise of all later ones.
        const float x =
            hit.velocity
            * drumSample (hit.drum, i / sampleRate, 2.0f * random.nextFloat() - 1.0f, previousNoise, phase, sampleRate);
        // Added, not stored, because tails overlap the hits that follow.
        out.addSample (0, (int) at + i, left * x);
        out.addSample (1, (int) at + i, right * x);
    }
}

void normalise (juce::AudioBuffer<float>& buffer, float peak)
{
    // One peak over all channels gives one gain, which keeps the stereo balance. Silence is left
    // alone, as its peak of 0 can't be divided by.
    const float current = buffer.getMagnitude (0, buffer.getNumSamples());

    if (current > 0.0f)
        buffer.applyGain (peak / current);
}
} // namespace

juce::AudioBuffer<float> drumLoop (double sampleRate)
{
    // A sixteenth note lasts 0.125 s, so the 64 steps take 8 s, or 352800 samples at 44100 Hz.
    const double stepSeconds = 60.0 / tempo / 4.0;
    juce::AudioBuffer<float> out (2, (int) std::ceil (bars * stepsPerBar * stepSeconds * sampleRate));
    out.clear();
    juce::Random random (20240611); // the same loop every time

    // Each position is rounded from the start of the loop, so rounding errors don't build up from
    // step to step.
    for (int bar = 0; bar < bars; ++bar)
        for (const auto& hit : barPattern (bar))
            addHit (out, sampleRate,
                    (juce::int64) std::llround ((bar * stepsPerBar + hit.step) * stepSeconds * sampleRate), hit,
                    random);

    normalise (out, loopPeak);
    return out;
}

void mixVoiceOver (juce::AudioBuffer<float>& mix, double sampleRate, const juce::AudioBuffer<float>& voice,
                   double voiceRate, double offsetSeconds)
{
    const int offset = (int) (offsetSeconds * sampleRate);
    const int room = mix.getNumSamples() - offset;
    // Voice samples consumed per mix sample: a 22050 Hz voice in a 44100 Hz mix gives 0.5,
    // doubling its sample count.
    const double ratio = voiceRate / sampleRate;
    const int length = std::min (room, (int) ((double) voice.getNumSamples() / ratio));

    // An offset past the end or an empty voice leaves the mix untouched.
    if (length <= 0 || voice.getNumChannels() == 0)
        return;

    juce::AudioBuffer<float> resampled (mix.getNumChannels(), length);

    for (int ch = 0; ch < mix.getNumChannels(); ++ch)
    {
        // The interpolator remembers its last input samples, so each channel needs its own. A mono
        // voice feeds every channel of the mix.
        juce::LagrangeInterpolator interpolator;
        interpolator.process (ratio, voice.getReadPointer (std::min (ch, voice.getNumChannels() - 1)),
                              resampled.getWritePointer (ch), length);
    }

    // Measured after resampling and cutting, so only the part that will be heard sets the level.
    normalise (resampled, voicePeak);

    for (int ch = 0; ch < mix.getNumChannels(); ++ch)
        mix.addFrom (ch, offset, resampled, ch, 0, length);

    // Only ever turns the mix down; a quieter one keeps its level.
    if (mix.getMagnitude (0, mix.getNumSamples()) > mixPeak)
        normalise (mix, mixPeak);
}
} // namespace render
