/*
 * Feeds one stream of random parameter changes, host states, resets and input samples to both the
 * plugin processor and its sample-by-sample model, and requires equal output and latency after
 * every block. One source, seeded from the scenario, makes the draws, so adding or reordering a
 * draw changes everything after it. New values are set on the processor and its play head first,
 * then handed to the model as plain structs. Both sides work in place on their own copy of the
 * input, and the first mismatch ends that scenario.
 */
#include "SameSample.h"
#include "SignalSource.h"
#include "ProcessorHarness.h"
#include "ReferenceProcessor.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <limits>

using namespace processortest;

namespace
{
struct Scenario
{
    const char* name;
    int numChannels;
    double sampleRate;
    int blockSize;
    uint32_t seed;
    int blocks;
};

void PrintTo (const Scenario& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessorEquivalence : public ::testing::TestWithParam<Scenario>
{
};

// Draws new parameter values into the processor and reads back what it stored (the parameter
// ranges may round what was asked for), so that the model sees exactly what the processor sees.
reference::Parameters changeParameters (UlvaneAudioProcessor& p, enginetest::SignalSource& source, bool glide)
{
    // The oneIn guards let a setting last for several blocks. When the size does change, some
    // draws give exactly 0, the lowest value used, and the others move in steps of 0.001.
    if (source.oneIn (4))
        *p.sizeParam = source.oneIn (3) ? 0.0f : (float) source.between (0, 1000) / 1000.0f;
    if (source.oneIn (6))
        *p.sizeBeatsParam = source.between (0, 12);
    if (source.oneIn (6))
        *p.triggerLevelParam = (float) -source.between (0, 45);
    if (source.oneIn (8))
        *p.triggerTypeParam = source.between (0, 2);
    if (source.oneIn (10))
        *p.modeParam = source.between (0, 2);
    if (source.oneIn (10))
        *p.maxSizeParam = source.between (0, 2);
    if (source.oneIn (12))
        *p.timeAlignParam = ! p.timeAlignParam->get();
    if (source.oneIn (12))
        *p.stuckParam = ! p.stuckParam->get();
    // With glide set the mix is redrawn on this call whatever oneIn would give. New targets in
    // close succession keep the mix smoother moving across block edges.
    if (glide || source.oneIn (8))
        *p.mixParam = (float) source.between (0, 100);

    reference::Parameters r;
    r.size = p.sizeParam->get();
    r.sizeBeats = p.sizeBeatsParam->getIndex();
    r.triggerLevel = p.triggerLevelParam->get();
    r.triggerType = p.triggerTypeParam->getIndex();
    r.mode = p.modeParam->getIndex();
    r.maxSize = p.maxSizeParam->getIndex();
    r.timeAlign = p.timeAlignParam->get();
    r.stuck = p.stuckParam->get();
    r.mix = p.mixParam->get();
    return r;
}

std::optional<reference::HostPosition> changeHost (FakePlayHead& playHead, enginetest::SignalSource& source)
{
    if (source.oneIn (20))
        playHead.hasPosition = ! playHead.hasPosition;

    if (source.oneIn (10))
    {
        // Zero, negative, NaN, infinite and 0.25 BPM all fail the model's test for a usable tempo,
        // which asks for a finite value of at least 1; the other four pass.
        const double tempos[] { 120.0,
                                93.7,
                                174.0,
                                61.0,
                                0.0,
                                -20.0,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                0.25 };
        playHead.bpm = source.oneIn (8) ? std::optional<double>() : tempos[source.between (0, 8)];
    }

    if (source.oneIn (15))
        playHead.playing = ! playHead.playing;

    // An empty result tells the model that this block brought no position, in which case it goes
    // on with the last one it was given.
    if (! playHead.hasPosition)
        return std::nullopt;

    return reference::HostPosition { playHead.bpm, playHead.playing };
}

TEST_P (ProcessorEquivalence, BlocksMatchTheSampleBySampleDefinition)
{
    const auto s = GetParam();
    enginetest::SignalSource source (s.seed);
    Harness h (s.numChannels);
    reference::Processor model;
    model.numChannels = s.numChannels;

    // The first settings are drawn before prepare because the model works out its latency and
    // first mix target there.
    auto params = changeParameters (h.processor, source, false);
    const auto initialHost = changeHost (h.playHead, source);
    h.prepare (s.sampleRate, s.blockSize);
    // Trigger type 2 draws random numbers, so the model's engines have to start from the
    // processor's own seed.
    model.prepare (s.sampleRate, s.blockSize, params, initialHost, h.processor.randomSeed);

    juce::AudioBuffer<float> buffer (s.numChannels, 3 * s.blockSize);
    std::vector<std::vector<float>> expected ((size_t) s.numChannels, std::vector<float> ((size_t) (3 * s.blockSize)));
    juce::MidiBuffer midi;

    for (int block = 0; block < s.blocks; ++block)
    {
        params = changeParameters (h.processor, source, source.oneIn (3));
        const auto host = changeHost (h.playHead, source);

        if (source.oneIn (150))
        {
            h.processor.reset();
            model.reset();
        }
        else if (source.oneIn (150))
        {
            // Processing goes on without a new prepare, so both sides must carry on from the state
            // that a release leaves behind.
            h.processor.releaseResources();
            model.releaseResources();
        }

        // Mostly announced-size blocks or less, sometimes up to three times longer.
        const int n = source.oneIn (30) ? 0 : source.between (1, source.oneIn (5) ? 3 * s.blockSize : s.blockSize);
        buffer.setSize (s.numChannels, n, false, false, true);
        float* modelChannels[2] {};

        for (int ch = 0; ch < s.numChannels; ++ch)
        {
            // One drawn sample goes to both sides: expected holds the model's input now and its
            // output after processBlock.
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, expected[(size_t) ch][(size_t) i] = source.next());

            modelChannels[ch] = expected[(size_t) ch].data();
        }

        h.processor.processBlock (buffer, midi);
        model.processBlock (modelChannels, n, params, host);

        for (int ch = 0; ch < s.numChannels; ++ch)
            ASSERT_EQ (enginetest::firstDifference (buffer.getReadPointer (ch), expected[(size_t) ch].data(), n), -1)
                << s.name << ": block " << block << ", channel " << ch;

        ASSERT_EQ (h.processor.latencyOfLastBlock(), model.latency) << s.name << ": block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, ProcessorEquivalence,
                          ::testing::Values (Scenario { "stereo_44k", 2, 44100.0, 512, 21, 1500 },
                                             Scenario { "stereo_8k_small_blocks", 2, 8000.0, 64, 22, 6000 },
                                             Scenario { "mono_48k", 1, 48000.0, 256, 23, 1500 }),
                          namedByPrintTo);
} // namespace
