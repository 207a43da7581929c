#pragma once

#include "Render.h"
#include "RenderCommand.h"
#include "plugin/UlvaneAudioProcessor.h"
#include "tests/support/ChannelLayout.h"
#include "tests/support/UniqueTempFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

namespace rendertest
{
using Channels = std::vector<std::vector<float>>;

struct AudioFile
{
    Channels channels;
    double sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
};

// A folder of its own for each test, removed with everything in it afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (createUniqueTempFolder ("palimora-render-test"))
    {}

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }
    juce::String path (const juce::String& name) const { return (*this / name).getFullPathName(); }
    juce::Array<juce::File> files() const { return folder.findChildFiles (juce::File::findFiles, false, "*"); }

    // Every file, hidden ones included, by name with its length and a hash of its bytes: what a run
    // that must touch nothing leaves as it was.
    std::map<juce::String, juce::String> contents() const
    {
        std::map<juce::String, juce::String> result;

        for (const auto& file : files())
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            const std::string_view view (static_cast<const char*> (bytes.getData()), bytes.getSize());
            result[file.getFileName()] =
                juce::String ((juce::int64) bytes.getSize()) + " bytes, hash "
                + juce::String::toHexString ((juce::int64) std::hash<std::string_view> {}(view));
        }

        return result;
    }

private:
    juce::File folder;
};

struct CommandResult
{
    int status;
    std::string out, err;
};

inline CommandResult runRender (const juce::StringArray& args)
{
    std::ostringstream out, err;
    const int status = render::runCommandLine (args, out, err, false);
    return { status, out.str(), err.str() };
}

// Noise bursts over a quiet tone, different in each channel, so that swapped or shifted channels,
// reversed stretches and level triggers all show.
inline Channels testSignal (int numChannels, int length, double sampleRate, uint32_t seed = 1)
{
    juce::Random random ((juce::int64) seed);
    Channels channels ((size_t) numChannels, std::vector<float> ((size_t) length));

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double frequency = 220.0 * (ch + 1);

        for (int i = 0; i < length; ++i)
        {
            const bool burst = (i / (int) (sampleRate * 0.15)) % 3 == 0;
            const float tone =
                0.1f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
            channels[(size_t) ch][(size_t) i] = tone + (burst ? 0.6f * (2.0f * random.nextFloat() - 1.0f) : 0.0f);
        }
    }

    return channels;
}

// Samples as a file of `bits` stores them: the writer quantises, so reading back gives what a render sees.
inline void writeAudio (const juce::File& file, const Channels& channels, double sampleRate, int bits,
                        juce::AudioFormat&& format = juce::WavAudioFormat())
{
    file.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        new juce::FileOutputStream (file), sampleRate, (unsigned int) channels.size(), bits, {}, 0));
    ASSERT_NE (writer, nullptr) << file.getFullPathName();

    std::vector<const float*> pointers;

    for (const auto& channel : channels)
        pointers.push_back (channel.data());

    ASSERT_TRUE (writer->writeFromFloatArrays (pointers.data(), (int) channels.size(), (int) channels[0].size()));
}

inline AudioFile readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return {};
    }

    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

    AudioFile result { {}, reader->sampleRate, (int) reader->bitsPerSample, reader->usesFloatingPointData };

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        result.channels.emplace_back (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + buffer.getNumSamples());

    return result;
}

// The host's side for a reference run: fixed tempo, playing or stopped.
class FixedTransport : public juce::AudioPlayHead
{
public:
    FixedTransport (double bpm, bool playing)
        : bpm (bpm),
          playing (playing)
    {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        return info;
    }

private:
    double bpm;
    bool playing;
};

// The processor run straight over `input` in blocks, as a host would run it: the reference a render
// must match. The random trigger is seeded as the renderer seeds it for --seed `seed`.
inline Channels processInBlocks (UlvaneAudioProcessor& processor, juce::AudioPlayHead& playHead, const Channels& input,
                                 double sampleRate, int blockSize, uint32_t seed)
{
    const int numChannels = (int) input.size();
    const int length = (int) input[0].size();

    if (numChannels == 1)
        setMonoLayout (processor);

    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    render::seedRandomTriggers (processor, seed);

    Channels output = input;
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const int n = std::min (blockSize, length - start);
        buffer.setSize (numChannels, n, false, false, true);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input[(size_t) ch].data() + start, n);

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n (buffer.getReadPointer (ch), n, output[(size_t) ch].begin() + start);
    }

    return output;
}

// Index of the first sample whose bits differ between two signals, or -1: a whole-signal equality
// that says where it breaks.
inline long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return (long) std::min (a.size(), b.size());

    const auto sameBits = [] (float x, float y) { return std::memcmp (&x, &y, sizeof (float)) == 0; };
    const auto mismatch = std::mismatch (a.begin(), a.end(), b.begin(), sameBits);
    return mismatch.first == a.end() ? -1 : (long) (mismatch.first - a.begin());
}
} // namespace rendertest
