/*
 * Formats what the renderer prints: an in-place progress bar, a summary of a finished render and a
 * line of the processor's settings. The functions only build strings, while the bar writes to its
 * stream and keeps the time of its last drawing. It needs update() called repeatedly during the
 * work and finish() before other output, since it leaves the cursor on its own line.
 */
#include "ConsoleOutput.h"

#include "plugin/ParameterTables.h"

namespace render
{
namespace
{
constexpr double showAfterMs = 1000.0;
constexpr double redrawEveryMs = 100.0;
constexpr int barWidth = 30;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

juce::String channelsName (int n)
{
    return n == 1 ? "mono" : "stereo";
}

} // namespace

juce::String plainNumber (double value)
{
    // Two fixed decimals first, then zeros, then the point: 97.5 goes "97.50" to "97.5", and 120
    // goes "120.00" to "120." to "120". The point stops the first trim, so the zero of 120
    // survives.
    auto text = juce::String (value, 2);
    return text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

ProgressBar::ProgressBar (std::ostream& s, bool isEnabled)
    : stream (s),
      enabled (isEnabled),
      started (nowMs())
{}

void ProgressBar::update (juce::int64 done, juce::int64 total)
{
    const double now = nowMs();

    if (! enabled || now - started < showAfterMs || now - lastDrawn < redrawEveryMs)
        return;

    lastDrawn = now;
    shown = true;
    // A total of 0 is divided as 1, which avoids 0 / 0 and draws an empty bar.
    stream << "\r" << progressLine ((double) done / (double) std::max<juce::int64> (1, total), barWidth) << std::flush;
}

void ProgressBar::finish()
{
    // Clears the bar's line so that the summary starts on a clean one.
    if (shown)
        stream << "\r\x1b[K" << std::flush;

    shown = false;
}

juce::String progressLine (double fraction, int width)
{
    // Clamping keeps both repeat counts below from going negative. Bar and percentage round down,
    // so 0.999 at width 30 gives 29 marks and 99%; only finished work shows 100%.
    fraction = juce::jlimit (0.0, 1.0, fraction);
    const int filled = (int) (fraction * width);
    return "[" + juce::String::repeatedString ("#", filled) + juce::String::repeatedString (".", width - filled) + "] "
           + juce::String ((int) (fraction * 100.0)).paddedLeft (' ', 3) + "%";
}

juce::String summaryLine (const RenderSummary& s)
{
    juce::String line;
    // The wall time has a floor so that an immeasurably short render doesn't divide by zero. The
    // sample rate has none and must be positive: 441 samples at 44100 Hz give 10.0 ms.
    line << s.input << " -> " << s.output << ": " << juce::String (s.audioSeconds, 2) << " s of "
         << channelsName (s.numChannels) << " audio at " << juce::String ((int) s.sampleRate) << " Hz in "
         << juce::String (s.wallSeconds, 2) << " s ("
         << juce::String (s.audioSeconds / std::max (1.0e-6, s.wallSeconds), 1) << "x realtime); latency " << s.latency
         << " samples (" << juce::String (1000.0 * s.latency / s.sampleRate, 1) << " ms"
         << (s.compensated && s.latency > 0 ? ", compensated" : "") << "); "
         << (s.reversedIsLowerBound ? "at least " : "") << s.reversed << (s.reversed == 1 ? " segment" : " segments")
         << " reversed";

    // Widened to 64 bits, a seed above 2147483647 still prints as a positive number.
    if (s.randomSeed.has_value())
        line << "; random seed " << juce::String ((juce::int64) *s.randomSeed);

    return line;
}

juce::String describeSettings (const UlvaneAudioProcessor& p, double tempo, bool playing)
{
    const int mode = p.modeParam->getIndex();
    juce::StringArray parts;

    // Beat mode takes its size from the beat choices and needs the tempo; the other modes show
    // seconds and the Max Size.
    if (mode == indexOf (TimeMode::beat))
        parts.add ("Beat " + sizeBeatsChoices[p.sizeBeatsParam->getIndex()] + " at " + plainNumber (tempo) + " BPM");
    else
        parts.add (modeChoices[mode] + " " + p.sizeParam->getCurrentValueAsText() + " s (Max Size "
                   + maxSizeChoices[p.maxSizeParam->getIndex()] + ")");

    if (mode == indexOf (TimeMode::level))
        parts.add ("Trigger level " + juce::String (p.triggerLevelParam->get(), 1) + " dB");

    parts.add (triggerTypeChoices[p.triggerTypeParam->getIndex()]);
    parts.add ("Mix " + juce::String (p.mixParam->get(), 0) + " %");
    parts.add (juce::String ("Time Align ") + (p.timeAlignParam->get() ? "on" : "off"));

    if (p.stuckParam->get())
        parts.add ("Stuck");

    if (! playing)
        parts.add ("transport stopped");

    return parts.joinIntoString (juce::String::fromUTF8 (" \xc2\xb7 "));
}
} // namespace render
