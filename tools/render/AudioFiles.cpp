#include "AudioFiles.h"

#if PALIMORA_RENDER_FLAC
#include "FlacFormat.h"
#endif

#include <cmath>
#include <vector>

namespace render
{
namespace
{
// The rates the processor accepts as they are; outside them it would run at a clamped rate.
constexpr double minimumSampleRate = 1000.0;
constexpr double maximumSampleRate = 768000.0;

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}

juce::String acceptedInputFormats()
{
#if PALIMORA_RENDER_FLAC
    return "WAV, AIFF or FLAC";
#else
    return "WAV or AIFF";
#endif
}

struct InputFormats : juce::AudioFormatManager
{
    InputFormats()
    {
        registerBasicFormats();
#if PALIMORA_RENDER_FLAC
        registerFormat (new FlacFormat(), false);
#endif
    }
};

juce::AudioFormatManager& inputFormats()
{
    static InputFormats formats;
    return formats;
}

juce::String problemWithContent (const juce::AudioFormatReader& reader, const juce::File& file)
{
    if (reader.numChannels < 1 || reader.numChannels > 2)
        return "IN: " + quoted (file) + " has " + juce::String (reader.numChannels)
               + " channels; the effect takes mono or stereo";

    if (! (reader.sampleRate >= minimumSampleRate && reader.sampleRate <= maximumSampleRate))
        return "IN: " + quoted (file) + " runs at " + juce::String (reader.sampleRate) + " Hz; use 1000 to 768000 Hz";

    if (reader.lengthInSamples <= 0)
        return "IN: " + quoted (file) + " holds no audio";

    return {};
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file, juce::String& error)
{
    if (file.isDirectory())
    {
        error = "IN: " + quoted (file) + " is a folder, not an audio file";
        return {};
    }

    if (! file.existsAsFile())
    {
        error = "IN: " + quoted (file) + " does not exist";
        return {};
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
    {
        error = "IN: cannot read " + quoted (file) + ": " + stream->getStatus().getErrorMessage();
        return {};
    }

    std::unique_ptr<juce::AudioFormatReader> reader (inputFormats().createReaderFor (std::move (stream)));

    if (reader == nullptr)
    {
        error = "IN: " + quoted (file) + " is not a " + acceptedInputFormats() + " file";
        return {};
    }

    error = problemWithContent (*reader, file);
    return error.isEmpty() ? std::move (reader) : nullptr;
}

int outputBitsPerSample (SampleFormat format, const juce::AudioFormatReader& input)
{
    switch (format)
    {
        case SampleFormat::int16: return 16;
        case SampleFormat::int24: return 24;
        case SampleFormat::float32: return 32;
        case SampleFormat::sameAsInput: break;
    }

    // The WAV writer has no 8-bit signed form worth keeping, and nothing beyond 32 bits.
    if (input.usesFloatingPointData || input.bitsPerSample > 24)
        return 32;

    return input.bitsPerSample <= 16 ? 16 : 24;
}

bool canWrite (const juce::File& file, const juce::String& what, juce::String& error)
{
    const auto folder = file.getParentDirectory();

    if (file.isDirectory())
        error = what + ": " + quoted (file) + " is a folder";
    else if (! folder.isDirectory())
        error = what + ": cannot write " + quoted (file) + ": folder " + quoted (folder) + " does not exist";
    else if (! folder.hasWriteAccess() || (file.exists() && ! file.hasWriteAccess()))
        error = what + ": cannot write " + quoted (file) + ": permission denied";

    return error.isEmpty();
}

PendingFile::PendingFile (const juce::File& target)
    : targetFile (target),
      temporary (target, juce::TemporaryFile::useHiddenFile)
{}

std::unique_ptr<juce::FileOutputStream> PendingFile::createStream() const
{
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    return stream->openedOk() ? std::move (stream) : nullptr;
}

bool PendingFile::write (const juce::MemoryBlock& bytes) const
{
    auto stream = createStream();
    return stream != nullptr && stream->write (bytes.getData(), bytes.getSize())
           && (stream->flush(), stream->getStatus().wasOk());
}

bool PendingFile::commit() const
{
    return temporary.overwriteTargetFileWithTemporary();
}

juce::String PendingWav::open (double sampleRate, int numChannels, int bitsPerSample)
{
    auto stream = file.createStream();

    if (stream != nullptr)
        writer.reset (juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                              bitsPerSample, {}, 0));

    if (writer == nullptr)
        return "OUT: cannot write " + quoted (file.target());

    // The writer owns the stream from here on.
    stream.release();
    return {};
}

bool PendingWav::write (const juce::AudioBuffer<float>& block)
{
    if (writer->isFloatingPoint())
        return writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());

    // The framework's float-to-integer path scales by 2^31 - 1 and truncates, which drops a step from
    // positive samples: an integer file read and written again would change. Rounding at the file's
    // own resolution is the exact inverse of how integer samples are read.
    const int bits = writer->getBitsPerSample();
    const double scale = std::ldexp (1.0, bits - 1);
    const int shift = 32 - bits;
    const int numSamples = block.getNumSamples();
    std::vector<std::vector<int>> ints ((size_t) block.getNumChannels(), std::vector<int> ((size_t) numSamples));
    std::vector<const int*> pointers;

    for (int ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const float* x = block.getReadPointer (ch);
        auto& out = ints[(size_t) ch];

        for (int i = 0; i < numSamples; ++i)
            out[(size_t) i] =
                (int) ((uint32_t) (int) juce::jlimit (-scale, scale - 1.0, std::round ((double) x[i] * scale))
                       << shift);

        pointers.push_back (out.data());
    }

    pointers.push_back (nullptr);
    return writer->write (pointers.data(), numSamples);
}

bool PendingWav::commit()
{
    // Closing the writer completes the header with the final length.
    writer.reset();
    return file.commit();
}
} // namespace render
