// Block processing of the processor: segment settings, host tempo and transport, latency, level
// trigger, the two reverse engines, the equal-power mix and the Time Align delays.
#include "plugin/UlvaneAudioProcessor.h"

#include "engine/SaturatingInt.h"
#include "plugin/LatencyReporter.h"
#include "plugin/ParameterTables.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// Rates are clamped into what audio hardware actually runs at: below that, fades and smoothing
// times shrink to nothing; above it, four seconds of audio no longer fit in memory (or an int).
constexpr double minimumSampleRate = 1000.0;
constexpr double maximumSampleRate = 768000.0;

constexpr float levelTimeSeconds = 0.05f;
constexpr double oneBarNoteIndex = 12.0;

double usableSampleRate (double requested)
{
    // NaN compares false, so it lands on the minimum along with zero and negative rates.
    return requested >= minimumSampleRate ? std::min (requested, maximumSampleRate) : minimumSampleRate;
}

// Zero, negative and non-finite tempos give no length at all, and tempos below 1 BPM give bars so
// long that the latency reported to the host would be absurd; such blocks keep the last length.
bool isUsableTempo (double bpm)
{
    return std::isfinite (bpm) && bpm >= 1.0;
}

int activeChannelCount (const juce::AudioProcessor& processor)
{
    return juce::jlimit (0, 2, processor.getTotalNumInputChannels());
}

struct EqualPowerGains
{
    float dry, wet;

    static EqualPowerGains forMix (float m)
    {
        const auto q = (float) (std::cos ((double) m * juce::MathConstants<double>::pi) * 0.5);
        return { (float) std::sqrt ((double) q + 0.5), (float) std::sqrt (0.5 - (double) q) };
    }
};

// wet[j] = dry gain x dry[j] + wet gain x wet[j], the gains following the smoothed mix amount.
// While the amount is settled the gains are those of one value, so they are computed once.
void mixWithDry (OnePoleSmoother<float>& mix, const float* dry, float* wet, int numSamples)
{
    float gainsFor = mix.current;
    auto gains = EqualPowerGains::forMix (gainsFor);

    for (int j = 0; j < numSamples; ++j)
    {
        if (mix.isSettled())
        {
            // Settled: getNextValue would only disarm the snap, and every remaining sample uses one pair of gains.
            mix.snapOnNextTarget = false;

            for (; j < numSamples; ++j)
                wet[j] = gains.dry * dry[j] + gains.wet * wet[j];

            return;
        }

        const float m = mix.getNextValue();

        if (m != gainsFor)
        {
            gainsFor = m;
            gains = EqualPowerGains::forMix (m);
        }

        wet[j] = gains.dry * dry[j] + gains.wet * wet[j];
    }
}

// Host tempo and transport: note-value lengths in "Beat" mode, and a restart of the segment grid
// when the transport starts. Skipped until the host gives a position.
void followHost (UlvaneAudioProcessor& processor, const BlockSettings& settings)
{
    const auto& position = processor.lastHostPosition;

    if (! position.has_value())
        return;

    const double bpm = position->bpm;

    if (settings.mode == TimeMode::beat && isUsableTempo (bpm))
    {
        const int length = processor.noteLengthInSamples (bpm / 60.0, (double) settings.sizeBeats);

        for (auto& engine : processor.engines)
            engine.requestSegmentLength (length);
    }

    const bool isPlaying = position->isPlaying;

    if (isPlaying && ! processor.wasPlaying)
        for (auto& engine : processor.engines)
            engine.reset();

    processor.wasPlaying = isPlaying;
}

// NaN and infinity taken into the delay lines would outlive the input that brought them: an
// interpolated read multiplies a neighbouring slot by zero, and zero times infinity or NaN is NaN,
// long after the input became clean. They enter as silence; finite samples are left untouched.
void silenceNonFinite (float* samples, int numSamples)
{
    for (int j = 0; j < numSamples; ++j)
        if (! std::isfinite (samples[j]))
            samples[j] = 0.0f;
}

void setTimeAlignDelays (UlvaneAudioProcessor& processor, bool timeAlign)
{
    const int segmentLength = processor.engines[0].getSegmentLength();
    processor.alignOffset = processor.currentLatency - segmentLength;

    for (auto& line : processor.outputAlignDelays)
        line.setDelay (timeAlign ? processor.alignOffset : 0);

    for (auto& line : processor.dryAlignDelays)
        line.setDelay (timeAlign ? segmentLength : 0);
}

// Runs the level followers over the block. Returns the first sample at which a channel's level
// rose above the threshold (of the first channel that has one), or -1. The channels' running means
// are independent chains, so they are stepped side by side, held in locals that no sample store
// can alias.
template <int numChannels>
int followLevels (std::vector<LevelFollower>& followers, float* const* channels, int numSamples, float threshold)
{
    const float crossing = LevelFollower::lowestMeanSquareAbove (threshold);
    float meanSquare[numChannels], coefficient[numChannels];
    int first[numChannels];

    for (int ch = 0; ch < numChannels; ++ch)
    {
        meanSquare[ch] = followers[(size_t) ch].meanSquare;
        coefficient[ch] = followers[(size_t) ch].coefficient;
        first[ch] = -1;
    }

    for (int j = 0; j < numSamples; ++j)
    {
        for (int ch = 0; ch < numChannels; ++ch)
        {
            meanSquare[ch] = LevelFollower::nextMeanSquare (meanSquare[ch], channels[ch][j], coefficient[ch]);

            if (first[ch] < 0 && meanSquare[ch] >= crossing)
                first[ch] = j;
        }
    }

    for (int ch = 0; ch < numChannels; ++ch)
        followers[(size_t) ch].meanSquare = meanSquare[ch];

    for (int ch = 0; ch < numChannels; ++ch)
        if (first[ch] >= 0)
            return first[ch];

    return -1;
}

int detectLevelTrigger (UlvaneAudioProcessor& processor, float* const* channels, int numChannels, int numSamples,
                        float threshold)
{
    switch (numChannels)
    {
        case 1: return followLevels<1> (processor.levelFollowers, channels, numSamples, threshold);
        case 2: return followLevels<2> (processor.levelFollowers, channels, numSamples, threshold);
        default: return -1;
    }
}

void processChannel (UlvaneAudioProcessor& processor, int ch, float* x, int numSamples, int trigger)
{
    auto& engine = processor.engines[(size_t) ch];
    float* dry = processor.dryBuffers[(size_t) ch].data();

    engine.setLevelTriggerIndex (trigger);
    engine.process (numSamples, x, x);
    processor.dryAlignDelays[(size_t) ch].process (dry, dry, numSamples);
    mixWithDry (processor.mixSmoothers[(size_t) ch], dry, x, numSamples);
    processor.outputAlignDelays[(size_t) ch].process (x, x, numSamples);
}

// One block of at most the prepared size, in the order the whole effect is defined on.
void processPiece (UlvaneAudioProcessor& processor, float* const* channels, int numChannels, int numSamples)
{
    for (int ch = 0; ch < numChannels; ++ch)
        silenceNonFinite (channels[ch], numSamples);

    const auto settings = processor.readSettings();
    processor.readHostPosition();
    processor.updateEngineSettings (settings);
    followHost (processor, settings);
    processor.updateLatency (settings);
    setTimeAlignDelays (processor, settings.timeAlign);

    const auto threshold = (float) std::pow (10.0, (double) settings.triggerLevelDb * 0.05);
    const int trigger = detectLevelTrigger (processor, channels, numChannels, numSamples, threshold);

    for (int ch = 0; ch < numChannels; ++ch)
        std::copy (channels[ch], channels[ch] + numSamples, processor.dryBuffers[(size_t) ch].begin());

    for (auto& smoother : processor.mixSmoothers)
        smoother.setTarget (settings.mixPercent / 100.0f);

    for (int ch = 0; ch < numChannels; ++ch)
        processChannel (processor, ch, channels[ch], numSamples, trigger);
}

void prepareLevelFollowers (UlvaneAudioProcessor& processor)
{
    for (auto& follower : processor.levelFollowers)
        follower.prepare ((float) processor.preparedSampleRate, levelTimeSeconds);
}
} // namespace

uint32_t UlvaneAudioProcessor::nextRandomSeed()
{
    static std::atomic<uint32_t> instances { 0 };
    return instances.fetch_add (1, std::memory_order_relaxed);
}

void UlvaneAudioProcessor::prepareToPlay (double requestedSampleRate, int maximumExpectedSamplesPerBlock)
{
    const double sampleRate = usableSampleRate (requestedSampleRate);

    // A host announcing no block size still gets blocks: they are processed one sample at a time.
    for (auto& dry : dryBuffers)
        dry.assign ((size_t) std::max (1, maximumExpectedSamplesPerBlock), 0.0f);

    const int capacity = (int) (sampleRate * 4.0);

    for (size_t ch = 0; ch < engines.size(); ++ch)
    {
        engines[ch] = ReverseEngine (capacity, sampleRate);
        engines[ch].seedRandom (randomSeed * 2 + (uint32_t) ch);
        engines[ch].setSegmentLength ((int) sampleRate);
        engines[ch].reset();
    }

    preparedSampleRate = sampleRate;
    wasPlaying = false;
    prepareLevelFollowers (*this);
    const auto settings = readSettings();
    readHostPosition();
    currentLatency = latencyOfSettings (settings).value_or (currentLatency);

    // Prepare may allocate and wait, so the host hears of the latency at once.
    latencyReporter->tellNow (currentLatency);

    for (auto* lines : { &outputAlignDelays, &dryAlignDelays })
    {
        for (auto& line : *lines)
        {
            line.clearAll();
            line.setSmoothingTime ((int) (sampleRate * 0.25));
        }
    }

    for (auto& smoother : mixSmoothers)
    {
        smoother.setSmoothingTime ((int) (sampleRate * 0.002));
        smoother.snapToTarget();
        smoother.setTarget (settings.mixPercent / 100.0f);
    }
}

void UlvaneAudioProcessor::releaseResources()
{
    for (auto& engine : engines)
        engine.reset();

    prepareLevelFollowers (*this);
}

void UlvaneAudioProcessor::reset()
{
    releaseResources();

    for (auto* lines : { &outputAlignDelays, &dryAlignDelays })
        for (auto& line : *lines)
            line.clearAll();
}

void UlvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();

    for (auto ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    // Before the first prepareToPlay there is nowhere to copy the dry signal: the input passes through.
    const int pieceSize = (int) dryBuffers[0].size();

    if (pieceSize == 0)
        return;

    const int numChannels = std::min (activeChannelCount (*this), buffer.getNumChannels());
    float* channels[2] {};

    for (int ch = 0; ch < numChannels; ++ch)
        channels[ch] = buffer.getWritePointer (ch);

    // Blocks longer than announced are cut into announced-size pieces, each processed as a block of
    // its own, so the dry copy never overruns and the result is what those smaller blocks would give.
    int offset = 0;

    do
    {
        const int pieceLength = std::min (pieceSize, numSamples - offset);
        float* piece[2] { channels[0] != nullptr ? channels[0] + offset : nullptr,
                          channels[1] != nullptr ? channels[1] + offset : nullptr };
        processPiece (*this, piece, numChannels, pieceLength);
        offset += pieceLength;
    } while (offset < numSamples);
}

void UlvaneAudioProcessor::readHostPosition()
{
    // Some hosts (LV2 ones among them) send a position only when tempo or transport change; the
    // blocks in between keep the last one rather than falling back to having no host at all.
    auto* playHead = getPlayHead();
    const auto position =
        playHead != nullptr ? playHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (! position.hasValue())
        return;

    const double bpm = position->getBpm().orFallback (120.0);
    lastHostPosition = HostPosition { bpm, position->getIsPlaying() };
    barBeatsPerSecond = isUsableTempo (bpm) ? bpm / 60.0 : std::numeric_limits<double>::quiet_NaN();
}

void UlvaneAudioProcessor::updateEngineSettings (const BlockSettings& settings)
{
    const int channels = activeChannelCount (*this);

    if (settings.mode != TimeMode::beat)
    {
        applySizeDisplayRange (settings.maxSize);

        const int length = sizeRangeOf (settings.maxSize).samplesAt (settings.size, preparedSampleRate);

        for (int ch = 0; ch < channels; ++ch)
            engines[(size_t) ch].setSegmentLength (length);
    }

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& engine = engines[(size_t) ch];
        engine.setTriggerType (settings.triggerType);
        engine.setTimeMode (settings.mode);
        engine.setTimeAlign (settings.timeAlign);
        engine.setStuck (settings.stuck);
    }
}

BlockSettings UlvaneAudioProcessor::readSettings() const
{
    BlockSettings settings;
    settings.size = sizeParam->get();
    settings.sizeBeats = sizeBeatsParam->getIndex();
    settings.triggerLevelDb = triggerLevelParam->get();
    settings.triggerType = choiceAt<TriggerType> (triggerTypeParam->getIndex());
    settings.mode = choiceAt<TimeMode> (modeParam->getIndex());
    settings.maxSize = choiceAt<MaxSize> (juce::jlimit (0, 2, maxSizeParam->getIndex()));
    settings.timeAlign = timeAlignParam->get();
    settings.mixPercent = mixParam->get();
    settings.stuck = stuckParam->get();
    return settings;
}

int UlvaneAudioProcessor::noteLengthInSamples (double beatsPerSecond, double noteIndex) const
{
    const auto samplesPerBeat = (float) ((1.0 / beatsPerSecond) * preparedSampleRate);
    const double index = noteIndex >= 0.0 ? std::min (std::round (noteIndex), oneBarNoteIndex) : 0.0;
    return saturatingInt (samplesPerBeat * noteValueMultipliers[(size_t) index]);
}

std::optional<int> UlvaneAudioProcessor::latencyOfSettings (const BlockSettings& settings) const
{
    if (! settings.timeAlign)
        return 0;

    // Never more than the Time Align lines can delay, or the dry path would lag less than reported.
    const int longestDelay = outputAlignDelays[0].maximumDelay();

    if (settings.mode != TimeMode::beat)
        return std::min ((int) ((double) sizeRangeOf (settings.maxSize).end * preparedSampleRate), longestDelay);

    // One bar at the host tempo; a tempo that cannot give a length keeps the latency of the last block.
    const double beatsPerSecond = barBeatsPerSecond;

    if (std::isnan (beatsPerSecond))
        return std::nullopt;

    return std::min (noteLengthInSamples (beatsPerSecond, oneBarNoteIndex), longestDelay);
}

void UlvaneAudioProcessor::updateLatency (const BlockSettings& settings)
{
    currentLatency = latencyOfSettings (settings).value_or (currentLatency);
    latencyReporter->handOver (currentLatency);
}
