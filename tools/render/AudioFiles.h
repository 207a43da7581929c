#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

namespace render
{
// Opens IN as WAV, AIFF or (where the system library was found) FLAC, whatever its extension. On
// failure returns nullptr and sets `error` to a line naming IN and what is wrong. Reading fails
// where the file turns out damaged or shorter than its header gives, rather than reading silence.
std::unique_ptr<juce::AudioFormatReader> openInput (const juce::File& file, juce::String& error);

// Whether `a` and `b` are one file however they are named: the same path, a symbolic or a hard link
// (device and inode). Files that do not exist yet are one when they would be one name in one folder.
bool isSameFile (const juce::File& a, const juce::File& b);

// Bits per sample of the WAV written for `format`; 32 is written as floating point.
int outputBitsPerSample (SampleFormat format, const juce::AudioFormatReader& input);

// Whether `file` could be created or replaced; if not, `error` names `what` and the reason.
bool canWrite (const juce::File& file, const juce::String& what, juce::String& error);

// For the program's main(): a run ended by a signal (Ctrl-C, a closed terminal, kill) first removes
// the temporary files of its pending files, and a file grown beyond the size limit fails its write,
// as on a full disk, instead of ending the run. Signals ignored from the start stay ignored.
void removePendingFilesOnSignals();

// A file that takes its place only when committed: until then it is written as a temporary file
// beside it (same folder, so that the rename is atomic), and an unfinished run leaves neither.
class PendingFile
{
public:
    explicit PendingFile (const juce::File& target);
    ~PendingFile();

    std::unique_ptr<juce::FileOutputStream> createStream() const;

    // Writes all of `bytes` to the temporary file and checks that every one of them reached it.
    bool write (const juce::MemoryBlock& bytes) const;

    // Renames the temporary file over the target, replacing it in one step.
    bool commit() const;
    const juce::File& target() const { return targetFile; }
    const juce::File& temporaryFile() const { return temporary.getFile(); }

private:
    juce::File targetFile;
    juce::TemporaryFile temporary;
    std::string temporaryPath; // for a signal handler to remove

    JUCE_DECLARE_NON_COPYABLE (PendingFile)
};

// OUT as a WAV file being written.
class PendingWav
{
public:
    explicit PendingWav (const juce::File& target);
    ~PendingWav();

    // Returns an error line naming OUT, or an empty string.
    juce::String open (double sampleRate, int numChannels, int bitsPerSample);
    bool write (const juce::AudioBuffer<float>& block);

    // Completes the header and closes the file; false when any byte did not reach it.
    bool finish();

    // Moves the finished file into place.
    bool commit() const { return file.commit(); }

    // What the writer's stream has seen: whether a write failed (the writer ignores those of its
    // header) and how long the file must be.
    struct Record
    {
        bool failed = false;
        juce::int64 length = 0;
    };

private:
    PendingFile file;
    std::unique_ptr<juce::FileOutputStream> stream; // kept open after the writer is done, for the checks
    Record record;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (PendingWav)
};
} // namespace render
