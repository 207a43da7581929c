/*
 * Configures the effect processor and runs a whole input file through it block by block. The
 * caller loads a state if there is one, applies the settings over it, prepares the processor,
 * seeds its random triggers and then calls renderBlocks. That loop reads, shows the input to the
 * observer, processes in place, tracks segments and passes on what is left after latency removal.
 * Positions inside the loop count processed samples, which run ahead of output positions by the
 * compensation.
 */
#include "Render.h"

#include "plugin/ParameterTables.h"

#include <algorithm>

namespace render
{
namespace
{
// The smallest "Max Size" that holds `seconds`, for the hint in the error.
int smallestMaxSizeHolding (double seconds)
{
    // Relies on the ranges being in ascending order of their ends. With the 0.5, 1 and 2 s the
    // help gives, 0.8 s yields index 1; a size beyond them all falls back to the last range.
    for (size_t i = 0; i < maxSizeRanges.size(); ++i)
        if (seconds <= (double) maxSizeRanges[i].end)
            return (int) i;

    return (int) maxSizeRanges.size() - 1;
}

juce::String applySize (UlvaneAudioProcessor& processor, double seconds)
{
    // Read from the processor, not from the settings, so a Max Size that came from a saved state
    // or the defaults counts as well.
    const int maxSize = juce::jlimit (0, (int) maxSizeRanges.size() - 1, processor.maxSizeParam->getIndex());
    const auto range = maxSizeRanges[(size_t) maxSize];

    // The range ends are floats; a size typed as the end itself must not fall just outside it.
    if (seconds > (double) range.end + 1.0e-9)
        return "--size: " + juce::String (seconds) + " seconds is beyond Max Size " + maxSizeNames()[maxSize]
               + " (up to " + juce::String (range.end) + "); add --max-size "
               + maxSizeNames()[smallestMaxSizeHolding (seconds)];

    *processor.sizeParam = (float) range.proportionAt (seconds);
    return {};
}

// An option that was not given leaves the parameter as the loaded state or the default set it.
template <typename Parameter, typename Value>
void setIfGiven (Parameter* parameter, const std::optional<Value>& value)
{
    if (value.has_value())
        *parameter = *value;
}

bool readInto (juce::AudioFormatReader& input, juce::AudioBuffer<float>& buffer, juce::int64 position, int numSamples)
{
    // The reader fills what lies beyond the end of the file with silence.
    return input.read (&buffer, 0, numSamples, position, true, true);
}

juce::AudioBuffer<float> viewOf (juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    // Refers to the buffer's own samples without copying, so a view is valid only until the buffer
    // is resized or destroyed.
    return { buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, numSamples };
}
} // namespace

int RenderResult::reversedInOutput() const
{
    const auto& all = segments.segments();
    // Example: with a length of 96000 and both delay and compensation at 4800, a segment starting
    // at 96000 begins at output position 96000, just past the end, and is not counted.
    return (int) std::count_if (all.begin(), all.end(), [this] (const Segment& s) {
        return s.reversed && s.start + s.outputDelay - compensation < length;
    });
}

juce::String loadState (UlvaneAudioProcessor& processor, const juce::MemoryBlock& state, const juce::String& what)
{
    // A host hears nothing of a block that is not a state; here the user is told.
    if (! processor.restoreState (state.getData(), (int) state.getSize()))
        return what + " is not a Palimora saved state";

    return {};
}

juce::String applySettings (UlvaneAudioProcessor& processor, const RenderSettings& settings)
{
    // Max Size first: it decides what a --size in seconds stands for.
    setIfGiven (processor.maxSizeParam, settings.maxSize);
    setIfGiven (processor.modeParam, settings.mode);
    setIfGiven (processor.sizeBeatsParam, settings.sizeBeatsIndex);
    setIfGiven (processor.triggerTypeParam, settings.triggerType);
    setIfGiven (processor.triggerLevelParam, settings.triggerLevelDb);
    setIfGiven (processor.timeAlignParam, settings.timeAlign);
    setIfGiven (processor.mixParam, settings.mixPercent);
    setIfGiven (processor.stuckParam, settings.stuck);
    processor.applySizeDisplayRange();

    // The size parameter holds a proportion of the Max Size range, not seconds, so it is computed
    // last, once that range is settled.
    return settings.sizeSeconds.has_value() ? applySize (processor, *settings.sizeSeconds) : juce::String();
}

void prepareProcessor (UlvaneAudioProcessor& processor, RenderPlayHead& playHead, int numChannels, double sampleRate,
                       int blockSize)
{
    const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);
    // The layout is set before prepareToPlay, which is told only the rate and block size and must
    // find the channels already in place.
    processor.setBusesLayout (buses);

    processor.setPlayHead (&playHead);
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

void seedRandomTriggers (UlvaneAudioProcessor& processor, uint32_t seed)
{
    // Each engine gets a seed of its own: 5 gives 10 and 11, and 6 gives 12 and 13, so
    // neighbouring seeds share none.
    for (size_t ch = 0; ch < processor.engines.size(); ++ch)
        processor.engines[ch].seedRandom (seed * 2u + (uint32_t) ch);
}

RenderResult renderBlocks (UlvaneAudioProcessor& processor, RenderPlayHead& playHead, juce::AudioFormatReader& input,
                           int blockSize, bool compensate, const BlockWriter& write, RenderObserver& observer)
{
    RenderResult result;
    result.length = input.lengthInSamples;
    // The processor must already be prepared with its final settings, since the number of samples
    // to skip is fixed here for the whole run.
    result.latency = processor.getLatencySamples();
    result.compensation = compensate ? result.latency : 0;

    // Example: 1000 samples with a compensated latency of 300 in blocks of 512 run as 512, 512 and
    // 276. The first block loses 300, so 212 + 512 + 276 = 1000 samples are written.
    const auto total = result.length + result.compensation;
    juce::AudioBuffer<float> buffer ((int) input.numChannels, blockSize);
    juce::MidiBuffer midi;
    const auto started = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 position = 0; position < total; position += blockSize)
    {
        const int n = (int) std::min<juce::int64> (blockSize, total - position);
        // Only the last block can be shorter; the existing memory is kept for it.
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        if (! readInto (input, buffer, position, n))
        {
            result.unreadableFrom = position;
            return result;
        }

        // Has to come before processBlock, which overwrites the buffer with the output. The
        // silence beyond the end of the file is not shown.
        if (position < result.length)
            observer.inputBlock (viewOf (buffer, 0, (int) std::min<juce::int64> (n, result.length - position)),
                                 position);

        playHead.moveTo (position);
        processor.processBlock (buffer, midi);

        const int outputDelay = processor.timeAlignParam->get() ? processor.alignOffset : 0;
        // Segments are taken from the first engine alone, after the block, with the end position
        // of what it has processed.
        result.segments.afterBlock (processor.engines[0], position + n, n, outputDelay);

        // The first `compensation` samples of the output are the latency and are left out.
        const int skip = (int) juce::jlimit<juce::int64> (0, n, result.compensation - position);

        // A block can lie wholly within the latency: with 700 to skip and blocks of 512, the first
        // writes nothing, and the second skips 188 and starts at output position 0.
        if (skip < n)
        {
            const auto out = viewOf (buffer, skip, n - skip);
            observer.outputBlock (out, position + skip - result.compensation);

            if (! write (out))
                return result;
        }

        observer.progress (position + n, total);
    }

    // Reached only when each block was read and written; the early returns leave `written` false.
    result.written = true;
    result.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    return result;
}
} // namespace render
