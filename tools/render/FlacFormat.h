#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace render
{
// Reads FLAC through the system's libFLAC, for the framework's format manager: the framework's own
// copy of the codec is left out of the plug-in, and the renderer only ever needs to read it.
class FlacFormat : public juce::AudioFormat
{
public:
    FlacFormat();

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return { 16, 24 }; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    // Never asked for: the renderer writes WAV.
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

    using juce::AudioFormat::createWriterFor;
};
} // namespace render
