// Realtime factor of processBlock: seconds of stereo 48 kHz audio processed per second of CPU, in
// 512-sample blocks, for every mode and trigger type, with the parameters settled and with every
// smoother gliding, beside a plain copy of the same buffers.
#include "plugin/UlvaneAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

class SteadyPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        return info;
    }

    double bpm = 120.0;
};

// Noise whose level rises above the default trigger level for a while every half second, so that
// "Level" mode keeps starting segments.
juce::AudioBuffer<float> makeInput (int numBlocks)
{
    juce::AudioBuffer<float> input (numChannels, numBlocks * blockSize);
    juce::Random random (7);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, ((i / 6000) % 4 == 0 ? 0.8f : 0.05f) * (2.0f * random.nextFloat() - 1.0f));

    return input;
}

void reportRealtimeFactor (benchmark::State& state)
{
    // Audio seconds per iteration, turned into audio seconds per second of run time.
    state.counters["realtime_x"] =
        benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void processBlocks (benchmark::State& state, int mode, int triggerType, bool gliding)
{
    UlvaneAudioProcessor processor;
    SteadyPlayHead playHead;
    processor.setPlayHead (&playHead);
    *processor.modeParam = mode;
    *processor.triggerTypeParam = triggerType;
    *processor.timeAlignParam = true;
    *processor.mixParam = 50.0f;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const int numBlocks = 400;
    const auto input = makeInput (numBlocks);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    int block = 0;

    auto nextBlock = [&] {
        const int offset = (block++ % numBlocks) * blockSize;

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, offset, blockSize);

        if (gliding)
        {
            // New targets every block: the mix, the segment length (and so the capture and Time
            // Align delays, and in "Beat" mode the latency) never come to rest.
            const bool odd = (block & 1) != 0;
            *processor.mixParam = odd ? 20.0f : 80.0f;
            *processor.sizeParam = odd ? 0.3f : 0.7f;
            playHead.bpm = odd ? 120.0 : 97.0;
        }

        processor.processBlock (buffer, midi);
    };

    for (int i = 0; i < 2 * numBlocks; ++i) // settle the smoothers (or get the glides going)
        nextBlock();

    for (auto _ : state)
    {
        nextBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealtimeFactor (state);
}

void copyBlocks (benchmark::State& state)
{
    const auto input = makeInput (400);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    int block = 0;

    for (auto _ : state)
    {
        const int offset = (block++ % 400) * blockSize;

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, offset, blockSize);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportRealtimeFactor (state);
}
} // namespace

int main (int argc, char** argv)
{
    const char* modes[] { "Millisecond", "Beat", "Level" };
    const char* triggers[] { "All", "Alternating", "Random" };

    benchmark::RegisterBenchmark ("PlainCopy", copyBlocks);

    for (int gliding = 0; gliding < 2; ++gliding)
        for (int mode = 0; mode < 3; ++mode)
            for (int trigger = 0; trigger < 3; ++trigger)
                benchmark::RegisterBenchmark ((std::string ("ProcessBlock/") + modes[mode] + "/" + triggers[trigger]
                                               + "/" + (gliding != 0 ? "gliding" : "settled"))
                                                  .c_str(),
                                              processBlocks, mode, trigger, gliding != 0);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
