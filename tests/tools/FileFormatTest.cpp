// Files of every channel count, rate and sample format the renderer takes come out in the format
// asked for, with every sample where it belongs.
#include "RenderTestSupport.h"
#include "tests/support/TestNames.h"

#if PALIMORA_RENDER_FLAC
#include <FLAC/stream_encoder.h>
#endif

#include <cmath>

namespace rendertest
{
namespace
{
enum class Container
{
    wav,
    aiff,
    flac
};

struct FormatCase
{
    int numChannels;
    double sampleRate;
    int bits; // 32 is floating point
    Container container;
};

std::string nameOf (const FormatCase& c)
{
    const char* container[] { "Wav", "Aiff", "Flac" };
    return std::string (container[(int) c.container]) + (c.numChannels == 1 ? "Mono" : "Stereo")
           + std::to_string ((int) c.sampleRate) + "Hz" + (c.bits == 32 ? "Float" : std::to_string (c.bits) + "Bit");
}

void PrintTo (const FormatCase& c, std::ostream* os)
{
    *os << nameOf (c);
}

#if PALIMORA_RENDER_FLAC
// The framework's own FLAC writer is not built, so test files are encoded with the system library.
// Returns the samples as stored.
Channels writeFlac (const juce::File& file, const Channels& channels, double sampleRate, int bits)
{
    auto* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels (encoder, (unsigned) channels.size());
    FLAC__stream_encoder_set_bits_per_sample (encoder, (unsigned) bits);
    FLAC__stream_encoder_set_sample_rate (encoder, (unsigned) sampleRate);
    EXPECT_EQ (FLAC__stream_encoder_init_file (encoder, file.getFullPathName().toRawUTF8(), nullptr, nullptr),
               FLAC__STREAM_ENCODER_INIT_STATUS_OK);

    const double scale = std::ldexp (1.0, bits - 1);
    std::vector<FLAC__int32> interleaved;
    Channels stored = channels;

    for (size_t i = 0; i < channels[0].size(); ++i)
    {
        for (size_t ch = 0; ch < channels.size(); ++ch)
        {
            const auto value = (FLAC__int32) juce::jlimit (-scale, scale - 1.0, std::round (channels[ch][i] * scale));
            interleaved.push_back (value);
            stored[ch][i] = (float) (value / scale);
        }
    }

    EXPECT_TRUE (FLAC__stream_encoder_process_interleaved (encoder, interleaved.data(), (unsigned) channels[0].size()));
    EXPECT_TRUE (FLAC__stream_encoder_finish (encoder));
    FLAC__stream_encoder_delete (encoder);
    return stored;
}
#endif

// Writes the input in the case's container and returns the samples as stored, which is what the
// render reads.
Channels writeInput (const FormatCase& c, const juce::File& file, const Channels& signal)
{
#if PALIMORA_RENDER_FLAC
    if (c.container == Container::flac)
        return writeFlac (file, signal, c.sampleRate, c.bits);
#endif

    if (c.container == Container::aiff)
        writeAudio (file, signal, c.sampleRate, c.bits, juce::AiffAudioFormat());
    else
        writeAudio (file, signal, c.sampleRate, c.bits);

    return readAudio (file).channels;
}

std::vector<FormatCase> formatCases()
{
    std::vector<FormatCase> cases;

    for (int channels : { 1, 2 })
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            for (int bits : { 16, 24, 32 })
                cases.push_back ({ channels, rate, bits, Container::wav });

    for (int bits : { 16, 24 })
    {
        cases.push_back ({ 2, 44100, bits, Container::aiff });
#if PALIMORA_RENDER_FLAC
        cases.push_back ({ 2, 48000, bits, Container::flac });
        cases.push_back ({ 1, 96000, bits, Container::flac });
#endif
    }

    return cases;
}

class FileFormats : public testing::TestWithParam<FormatCase>
{
};

// With Mix at 0 and Time Align off the effect passes its input through untouched, so the output file
// must hold the input's samples exactly, at its rate, in its channels and at its resolution.
TEST_P (FileFormats, DryRenderKeepsFormatAndSamples)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    const auto extension = c.container == Container::aiff ? ".aiff" : c.container == Container::flac ? ".flac" : ".wav";
    const auto stored = writeInput (c, folder / (juce::String ("in") + extension),
                                    testSignal (c.numChannels, (int) (c.sampleRate * 0.7), c.sampleRate));

    const auto result =
        runRender ({ folder.path (juce::String ("in") + extension), folder.path ("out.wav"), "--quiet", "--mix", "0" });
    ASSERT_EQ (result.status, 0) << result.err;

    const auto out = readAudio (folder / "out.wav");
    EXPECT_EQ (out.sampleRate, c.sampleRate);
    EXPECT_EQ (out.bitsPerSample, c.bits);
    EXPECT_EQ (out.isFloat, c.bits == 32);
    ASSERT_EQ (out.channels.size(), stored.size());

    for (size_t ch = 0; ch < stored.size(); ++ch)
        EXPECT_EQ (firstDifference (out.channels[ch], stored[ch]), -1) << "channel " << ch;
}

INSTANTIATE_TEST_SUITE_P (Inputs, FileFormats, testing::ValuesIn (formatCases()), namedByPrintTo);

struct ConversionCase
{
    int inputBits;
    const char* format; // "" for none given
    int outputBits;
    bool isFloat;
};

void PrintTo (const ConversionCase& c, std::ostream* os)
{
    *os << c.inputBits << " bit to " << (*c.format != 0 ? c.format : "default");
}

class OutputFormatOption : public testing::TestWithParam<ConversionCase>
{
};

// --format picks the output's resolution whatever the input's; each sample lands within half a step
// of that resolution (the input's own steps are finer or equal). Without it, 8-bit input, which the
// help names, is written as 16-bit.
TEST_P (OutputFormatOption, WritesTheChosenResolution)
{
    const auto& c = GetParam();
    ScratchFolder folder;
    writeAudio (folder / "in.wav", testSignal (2, 20000, 44100), 44100, c.inputBits);
    const auto stored = readAudio (folder / "in.wav").channels;

    juce::StringArray args { folder.path ("in.wav"), folder.path ("out.wav"), "--quiet", "--mix", "0" };

    if (*c.format != 0)
        args.addArray ({ "--format", c.format });

    const auto result = runRender (args);
    ASSERT_EQ (result.status, 0) << result.err;

    const auto out = readAudio (folder / "out.wav");
    EXPECT_EQ (out.bitsPerSample, c.outputBits);
    EXPECT_EQ (out.isFloat, c.isFloat);

    const double tolerance = c.isFloat ? 0.0 : std::ldexp (1.0, -(c.outputBits - 1));

    for (size_t ch = 0; ch < stored.size(); ++ch)
        for (size_t i = 0; i < stored[ch].size(); ++i)
            ASSERT_NEAR (out.channels[ch][i], stored[ch][i], tolerance) << "channel " << ch << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Conversions, OutputFormatOption,
                          testing::Values (ConversionCase { 16, "24", 24, false },
                                           ConversionCase { 16, "float", 32, true },
                                           ConversionCase { 32, "24", 24, false },
                                           ConversionCase { 24, "16", 16, false },
                                           ConversionCase { 24, "32f", 32, true }, ConversionCase { 8, "", 16, false }),
                          namedByPrintTo);
} // namespace
} // namespace rendertest
