#pragma once

#include "engine/BlockSettings.h"
#include "engine/LevelFollower.h"
#include "engine/OnePoleSmoother.h"
#include "engine/RelaxedAtomic.h"
#include "engine/ReverseEngine.h"
#include "engine/SmoothedDelayLine.h"
#include "plugin/AudioParameterFloatTextScaled.h"
#include "plugin/AudioThreadLatency.h"
#include "plugin/ParameterTables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LatencyReporter;

class UlvaneAudioProcessor : public juce::AudioProcessor,
                             public AudioThreadLatency,
                             private juce::AudioProcessorParameter::Listener
{
public:
    UlvaneAudioProcessor();
    ~UlvaneAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;

    // Defined with the window, so that a build without one (editor/EditorFactory.cpp or
    // plugin/NoWindow.cpp) links no picture and none of the window's code.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // What setStateInformation does, telling whether the block was a saved state at all; one that
    // is not changes nothing. Any thread but the audio thread: the host has been told the latency
    // the restored settings give when it returns.
    bool restoreState (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int latencyOfLastBlock() const noexcept override;

    // While a window is open its tick, not a timer of the processor's own, tells the host the
    // latency the blocks found (plugin/LatencyReporter.h). Message thread: `ticking` true as a
    // window opens, false as it closes; tellLatencyOnWindowTick on each of its ticks.
    void latencyFollowsWindowTick (bool ticking);
    void tellLatencyOnWindowTick();

    // Block processing helpers (engine/UlvaneAudioProcessorAudio.cpp).
    BlockSettings readSettings() const;
    void updateEngineSettings (const BlockSettings& settings);
    int noteLengthInSamples (double beatsPerSecond, double noteIndex) const;
    void updateLatency (const BlockSettings& settings);

    // The latency the settings give at the prepared rate and the host's tempo (the Time Align delays
    // are built on it), or nothing when the host's tempo cannot give a length and the last one
    // stands. Any thread.
    std::optional<int> latencyOfSettings (const BlockSettings& settings) const;
    int currentLatency = 0;

    // The tempo and transport the host gave last (tempo 120 BPM when it gave a position without one);
    // empty until it gives one.
    struct HostPosition
    {
        double bpm;
        bool isPlaying;
    };

    std::optional<HostPosition> lastHostPosition;
    void readHostPosition();

    // The beats per second a bar of Time Align lasts: the host's tempo, or the no-host fallback until
    // a host gives a position; NaN while the host's tempo cannot give a length. Kept apart from
    // lastHostPosition, which only the audio thread reads, for the threads that tell the host the
    // latency of new settings.
    static constexpr double beatsPerSecondWithoutPlayHead = 100.0;
    RelaxedAtomic<double> barBeatsPerSecond { beatsPerSecondWithoutPlayHead };

    // For the window's trigger light: whether the last block processed crossed the trigger level.
    // Any thread; the audio thread publishes it once per block.
    bool lastBlockHadLevelTrigger() const { return engines[0].getLevelTriggerIndex() >= 0; }

    // Seeds the engines' "Trigger Random" draws: distinct per instance, the same at every prepare.
    static uint32_t nextRandomSeed();
    const uint32_t randomSeed = nextRandomSeed();

    // Sets the text range of "Size" to the seconds of the current "Max Size" choice (or of the one given).
    void applySizeDisplayRange();
    void applySizeDisplayRange (MaxSize maxSize);

    AudioParameterFloatTextScaled* sizeParam = nullptr;
    juce::AudioParameterChoice* sizeBeatsParam = nullptr;
    juce::AudioParameterFloat* triggerLevelParam = nullptr;
    juce::AudioParameterChoice* triggerTypeParam = nullptr;
    juce::AudioParameterChoice* modeParam = nullptr;
    juce::AudioParameterChoice* maxSizeParam = nullptr;
    juce::AudioParameterBool* timeAlignParam = nullptr;
    juce::AudioParameterFloat* mixParam = nullptr;
    juce::AudioParameterBool* stuckParam = nullptr;

    // The parameter a row of the parameter table describes.
    juce::RangedAudioParameter& parameterOf (const ParameterRow& row) const;

    bool wasPlaying = false;
    bool showHelp = false;
    int alignOffset = 0;
    RelaxedAtomic<double> preparedSampleRate { 48000.0 };

    std::vector<ReverseEngine> engines;
    std::vector<LevelFollower> levelFollowers;
    std::vector<SmoothedDelayLine> outputAlignDelays;
    std::vector<SmoothedDelayLine> dryAlignDelays;
    std::vector<std::vector<float>> dryBuffers;
    std::vector<OnePoleSmoother<float>> mixSmoothers;

private:
    static BusesProperties stereoInOut();
    void addParameters();

    std::unique_ptr<LatencyReporter> latencyReporter;

    // Tells the host the latency the current settings give, unless the host's tempo cannot give one.
    // Any thread but the audio thread.
    void tellHostLatencyOfSettings();

    // Time Align, Trigger Mode and Max Size decide the latency. Changed on the message thread (the
    // window, a host whose interface thread it is), it reaches the host at once; changed elsewhere,
    // which may be the host's audio thread, it waits for the next block, which hands it over.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    // Restores under way: their parameter changes leave the telling to the restore's end, so the host
    // hears the latency of the whole state once, not of each value on the way.
    std::atomic<int> restoresUnderway { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UlvaneAudioProcessor)
};
