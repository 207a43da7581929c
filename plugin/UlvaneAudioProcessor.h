#pragma once

#include "engine/BlockSettings.h"
#include "engine/LevelFollower.h"
#include "engine/OnePoleSmoother.h"
#include "engine/ReverseEngine.h"
#include "engine/SmoothedDelayLine.h"
#include "plugin/AudioParameterFloatTextScaled.h"
#include "plugin/ParameterTables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LatencyReporter;

class UlvaneAudioProcessor : public juce::AudioProcessor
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
    // is not changes nothing.
    bool restoreState (const void* data, int sizeInBytes);

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Block processing helpers (engine/UlvaneAudioProcessorAudio.cpp).
    BlockSettings readSettings() const;
    void updateEngineSettings (const BlockSettings& settings);
    int noteLengthInSamples (double beatsPerSecond, double noteIndex) const;
    void updateLatency (const BlockSettings& settings);

    // The latency the current settings give (the Time Align delays are built on it), or nothing when
    // the host's tempo cannot give a length and the last one stands.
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
    double preparedSampleRate = 48000.0;

    std::vector<ReverseEngine> engines;
    std::vector<LevelFollower> levelFollowers;
    std::vector<SmoothedDelayLine> outputAlignDelays;
    std::vector<SmoothedDelayLine> dryAlignDelays;
    std::vector<std::vector<float>> dryBuffers;
    std::vector<OnePoleSmoother<float>> mixSmoothers;

private:
    static BusesProperties stereoInOut();
    void addParameters();

    // Held under the wrappers that tell the host of a latency change by posting a message.
    std::unique_ptr<LatencyReporter> latencyReporter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UlvaneAudioProcessor)
};
