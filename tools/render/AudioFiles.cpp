#include "AudioFiles.h"

#if PALIMORA_RENDER_FLAC
#include "FlacFormat.h"
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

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

// IN's bytes on their way to a reader, noting a read that comes up short. The framework's WAV and
// AIFF readers ask for exactly the bytes of the samples wanted, so inside the audio a short read
// means the file ends before the length its header gives; they fill the rest with silence.
class ShortReadWatch : public juce::InputStream
{
public:
    explicit ShortReadWatch (std::unique_ptr<juce::InputStream> source)
        : source (std::move (source))
    {}

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* buffer, int bytes) override
    {
        const int got = source->read (buffer, bytes);
        cameShort = cameShort || got < bytes;
        return got;
    }

    bool cameShort = false;

private:
    std::unique_ptr<juce::InputStream> source;
};

// A WAV or AIFF reader whose reads fail where its file is cut short.
class CheckedReader : public juce::AudioFormatReader
{
public:
    CheckedReader (std::unique_ptr<juce::AudioFormatReader> reader, ShortReadWatch& watch)
        : juce::AudioFormatReader (nullptr, reader->getFormatName()),
          source (std::move (reader)),
          watch (watch)
    {
        sampleRate = source->sampleRate;
        bitsPerSample = source->bitsPerSample;
        lengthInSamples = source->lengthInSamples;
        numChannels = source->numChannels;
        usesFloatingPointData = source->usesFloatingPointData;
        metadataValues = source->metadataValues;
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        watch.cameShort = false;
        return source->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                    numSamples)
               && ! watch.cameShort;
    }

private:
    std::unique_ptr<juce::AudioFormatReader> source;
    ShortReadWatch& watch;
};

// What names a file to the system: its device and inode, or, before it exists, its folder's and its name.
struct FileIdentity
{
    dev_t device;
    ino_t inode;
    juce::String name;

    bool operator== (const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && name == other.name;
    }
};

std::optional<FileIdentity> identityOf (const juce::File& file)
{
    using Status = struct stat;
    Status info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        return FileIdentity { info.st_dev, info.st_ino, {} };

    if (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &info) == 0)
        return FileIdentity { info.st_dev, info.st_ino, file.getFileName() };

    return {};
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

    auto watched = std::make_unique<ShortReadWatch> (std::move (stream));
    auto& watch = *watched;
    std::unique_ptr<juce::AudioFormatReader> reader (inputFormats().createReaderFor (std::move (watched)));

    if (reader == nullptr)
    {
        error = "IN: " + quoted (file) + " is not a " + acceptedInputFormats() + " file";
        return {};
    }

    // The FLAC reader reads ahead and tells a damaged or cut-short file itself.
    if (reader->getFormatName() != "FLAC")
        reader = std::make_unique<CheckedReader> (std::move (reader), watch);

    error = problemWithContent (*reader, file);
    return error.isEmpty() ? std::move (reader) : nullptr;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    const auto identityOfA = identityOf (a);
    return identityOfA.has_value() && identityOfA == identityOf (b);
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

    // 8-bit input is written as 16-bit, where the effect's fades and mixing lose nothing to the
    // coarse steps, and integer input deeper than 24 bits as float; --help says so.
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

namespace
{
// The paths of the temporary files being written, where a signal handler can read them at any moment.
std::array<std::atomic<const char*>, 8> temporaryPaths {};

void removeTemporaryFilesAndEnd (int signalNumber)
{
    for (auto& path : temporaryPaths)
        if (const char* p = path.load())
            ::unlink (p);

    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
} // namespace

void removePendingFilesOnSignals()
{
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
    {
        struct sigaction action = {};

        if (::sigaction (signalNumber, nullptr, &action) != 0 || action.sa_handler == SIG_IGN)
            continue;

        action.sa_handler = removeTemporaryFilesAndEnd;
        sigemptyset (&action.sa_mask);
        action.sa_flags = 0;
        ::sigaction (signalNumber, &action, nullptr);
    }

    std::signal (SIGXFSZ, SIG_IGN);
}

PendingFile::PendingFile (const juce::File& target)
    : targetFile (target),
      temporary (target, juce::TemporaryFile::useHiddenFile),
      temporaryPath (temporary.getFile().getFullPathName().toStdString())
{
    // Taken before the file is created; with more files pending than slots, only an interruption
    // would leave the extra ones.
    for (auto& slot : temporaryPaths)
        if (const char* none = nullptr; slot.compare_exchange_strong (none, temporaryPath.c_str()))
            break;
}

PendingFile::~PendingFile()
{
    temporary.deleteTemporaryFile();

    for (auto& slot : temporaryPaths)
        if (const char* mine = temporaryPath.c_str(); slot.compare_exchange_strong (mine, nullptr))
            break;
}

std::unique_ptr<juce::FileOutputStream> PendingFile::createStream() const
{
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());
    return stream->openedOk() ? std::move (stream) : nullptr;
}

bool PendingFile::write (const juce::MemoryBlock& bytes) const
{
    auto stream = createStream();

    if (stream == nullptr)
        return false;

    // A buffer the stream could not write in full when flushed is not an error it keeps; the size is.
    const bool written = stream->write (bytes.getData(), bytes.getSize());
    stream->flush();
    const bool ok = written && stream->getStatus().wasOk();
    stream.reset();
    return ok && temporary.getFile().getSize() == (juce::int64) bytes.getSize();
}

bool PendingFile::commit() const
{
    // rename() replaces the target in one step; the framework's move would fall back to copying.
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(), targetFile.getFullPathName().toRawUTF8())
           == 0;
}

namespace
{
// The writer's way to the temporary file. The writer deletes it when closed, leaving the file open
// for the last checks, and every failed write is remembered.
class RecordedOutput : public juce::OutputStream
{
public:
    RecordedOutput (juce::FileOutputStream& file, PendingWav::Record& record)
        : file (file),
          record (record)
    {}

    void flush() override { file.flush(); }
    juce::int64 getPosition() override { return file.getPosition(); }
    bool setPosition (juce::int64 position) override { return noted (file.setPosition (position)); }

    bool write (const void* data, size_t numBytes) override
    {
        const bool ok = file.write (data, numBytes);
        record.length = std::max (record.length, file.getPosition());
        return noted (ok);
    }

private:
    bool noted (bool ok)
    {
        record.failed = record.failed || ! ok;
        return ok;
    }

    juce::FileOutputStream& file;
    PendingWav::Record& record;
};
} // namespace

PendingWav::PendingWav (const juce::File& target)
    : file (target)
{}

PendingWav::~PendingWav()
{
    // The writer completes its header into the file before the file is closed and removed.
    writer.reset();
}

juce::String PendingWav::open (double sampleRate, int numChannels, int bitsPerSample)
{
    stream = file.createStream();

    if (stream != nullptr)
    {
        auto output = std::make_unique<RecordedOutput> (*stream, record);
        writer.reset (juce::WavAudioFormat().createWriterFor (output.get(), sampleRate, (unsigned int) numChannels,
                                                              bitsPerSample, {}, 0));

        // The writer owns its output from here on.
        if (writer != nullptr)
            output.release();
    }

    if (writer == nullptr)
        return "OUT: cannot write " + quoted (file.target());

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

bool PendingWav::finish()
{
    // Closing the writer completes the header with the final length; flushing puts the bytes on the
    // disk. A last buffer written only in part leaves no error behind, only a file too short.
    writer.reset();
    stream->flush();
    const bool complete = ! record.failed && stream->getStatus().wasOk();
    stream.reset();
    return complete && file.temporaryFile().getSize() == record.length;
}
} // namespace render
