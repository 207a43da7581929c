#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace render
{
// Opens IN as WAV, AIFF or (where the system library was found) FLAC, whatever its extension. On
// failure returns nullptr and sets `error` to a line naming IN and what is wrong.
std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file, juce::String& error);

// Bits per sample of the WAV written for `format`; 32 is written as floating point.
int outputBitsPerSample (SampleFormat format, const juce::AudioFormatReader& input);

// Whether `file` could be created or replaced; if not, `error` names `what` and the reason.
bool canWrite (const juce::File& file, const juce::String& what, juce::String& error);

// A file that takes its place only when committed: until then it is written as a temporary file
// beside it, and an unfinished run leaves neither.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);

    std::unique_ptr<juce::FileOutputStream> createStream() const;

    // Writes all of `bytes` to the temporary file.
    bool write (const juce::MemoryBlock& bytes) const;
    bool commit() const;
    const juce::File& target() const { return targetFile; }

private:
    juce::File targetFile;
    juce::TemporaryFile temporary;
};

// OUT as a WAV file being written.
class PendingWav
{
public:
    explicit PendingWav (const juce::File& target)
        : file (target)
    {}

    // Returns an error line naming OUT, or an empty string.
    juce::String open (double sampleRate, int numChannels, int bitsPerSample);
    bool write (const juce::AudioBuffer<float>& block);
    bool commit();

private:
    PendingFile file;
    std::unique_ptr<juce::AudioFormatWriter> writer;
};
} // namespace render
