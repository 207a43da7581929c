/*
 * Models a whole processor block on top of the engine and delay lines. prepare() must run first:
 * it builds two engines and sets the rate and piece size that the rest relies on. processPiece
 * then updates lengths, transport and latency, finds the level trigger, runs the engine of each
 * channel in place, mixes in the dry copy and sends the mix through the output line. The last host
 * position, the latency and the smoothers carry over between blocks.
 */
#pragma once

// The block flow of the processor written out sample by sample from its definition, on top of the
// per-sample engine and delay-line models: level and mix computed on every sample, no settled
// shortcuts, blocks longer than the prepared size cut into prepared-size blocks. The production
// processor must give the same output bit for bit.

#include "ReferenceModel.h"
#include "engine/LevelFollower.h"
#include "plugin/ParameterTables.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace reference
{
struct Parameters
{
    float size = 0.5f, triggerLevel = -10.0f, mix = 100.0f;
    int sizeBeats = 7, triggerType = 0, mode = 1, maxSize = 1;
    bool timeAlign = false, stuck = false;
};

struct HostPosition
{
    std::optional<double> bpm = 120.0; // empty: the host gives a position without a tempo
    bool playing = false;
};

struct Processor
{
    int numChannels = 2;
    bool wasPlaying = false;
    std::optional<HostPosition> lastHost; // blocks without a position keep the last one given
    int latency = 0;
    double preparedSampleRate = 48000.0;
    int preparedBlockSize = 0;
    std::vector<Engine> engines;
    std::vector<LevelFollower> followers = std::vector<LevelFollower> (2);
    std::vector<DelayLine> outputLines = std::vector<DelayLine> (2, DelayLine (768000));
    std::vector<DelayLine> dryLines = std::vector<DelayLine> (2, DelayLine (768000));
    std::vector<std::vector<float>> dry = std::vector<std::vector<float>> (2);
    std::vector<OnePoleSmoother<float>> mixSmoothers = std::vector<OnePoleSmoother<float>> (2);

    // The comparison is false for NaN, so a NaN rate becomes 1000 like one that is too low.
    static double usableRate (double r) { return r >= 1000.0 ? std::min (r, 768000.0) : 1000.0; }
    static bool usableTempo (double bpm) { return std::isfinite (bpm) && bpm >= 1.0; }

    void prepare (double requestedRate, int blockSize, const Parameters& p, const std::optional<HostPosition>& host,
                  uint32_t seedBase)
    {
        const double rate = usableRate (requestedRate);
        preparedBlockSize = std::max (1, blockSize);

        for (auto& d : dry)
            d.assign ((size_t) preparedBlockSize, 0.0f);

        engines.clear();

        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            engines.emplace_back ((int) (rate * 4.0), rate);
            // Each engine gets a seed of its own: a base of 21 gives 42 and 43.
            engines.back().random.seed (seedBase * 2 + ch);
            engines.back().setSegmentLength ((int) rate);
            engines.back().reset();
        }

        preparedSampleRate = rate;
        wasPlaying = false;
        prepareFollowers();
        rememberHost (host);
        updateLatency (p);

        for (auto* lines : { &outputLines, &dryLines })
            for (auto& line : *lines)
            {
                line.clearAll();
                line.delay.setSmoothingTime ((int) (rate * 0.25));
            }

        for (auto& s : mixSmoothers)
        {
            s.setSmoothingTime ((int) (rate * 0.002));
            s.snapToTarget();
            s.setTarget (p.mix / 100.0f);
        }
    }

    void prepareFollowers()
    {
        for (auto& f : followers)
            f.prepare ((float) preparedSampleRate, 0.05f);
    }

    // Delay lines, latency and the last host position stay as they are; reset() adds only the
    // clearing of the delay lines.
    void releaseResources()
    {
        for (auto& e : engines)
            e.reset();
        prepareFollowers();
    }

    void reset()
    {
        releaseResources();
        for (auto* lines : { &outputLines, &dryLines })
            for (auto& line : *lines)
                line.clearAll();
    }

    int noteLength (double beatsPerSecond, double noteIndex) const
    {
        // At 120 BPM, or 2 beats per second, and 48000 Hz a beat is 24000 samples before the
        // multiplier. The result is capped below because converting a float of 2147483648 or more
        // to int is undefined.
        const auto samplesPerBeat = (float) ((1.0 / beatsPerSecond) * preparedSampleRate);
        const float product = samplesPerBeat * noteValueMultipliers[(size_t) std::lround (noteIndex)];
        return product < 2147483648.0f ? (int) product : 0x7fffffff;
    }

    void rememberHost (const std::optional<HostPosition>& host)
    {
        if (host.has_value())
            lastHost = host;
    }

    void updateLatency (const Parameters& p)
    {
        const auto& host = lastHost;
        int maxLength;

        if (p.mode == 1)
        {
            // Until a host position has arrived, 100 beats per second is used, which is 480
            // samples a beat at 48 kHz.
            double bps = 100.0;
            if (host.has_value())
            {
                const double bpm = host->bpm.value_or (120.0);
                if (! usableTempo (bpm))
                {
                    if (p.timeAlign)
                        return; // the tempo decides the latency: keep the last one
                    latency = 0;
                    return;
                }
                bps = bpm / 60.0;
            }
            maxLength = noteLength (bps, 12);
        }
        else
            maxLength = (int) ((double) maxSizeRanges[(size_t) p.maxSize].end * preparedSampleRate);

        // setDelay refuses 768000 itself, the capacity of those lines, hence the - 1.
        latency = p.timeAlign ? std::min (maxLength, 768000 - 1) : 0; // what the Time Align lines can delay
    }

    void processBlock (float* const* x, int n, const Parameters& p, const std::optional<HostPosition>& host)
    {
        int offset = 0;
        // Testing at the end lets an empty block through once, so that its settings and transport
        // still count. With a prepared size of 512, 1200 samples go as 512, 512 and 176.
        do
        {
            const int piece = std::min (preparedBlockSize, n - offset);
            float* channels[2] { x[0] + offset, numChannels > 1 ? x[1] + offset : nullptr };
            processPiece (channels, piece, p, host);
            offset += piece;
        } while (offset < n);
    }

    void processPiece (float* const* x, int n, const Parameters& p, const std::optional<HostPosition>& givenHost)
    {
        rememberHost (givenHost);
        const auto& host = lastHost;

        // Non-finite input enters as silence.
        for (int ch = 0; ch < numChannels; ++ch)
            for (int j = 0; j < n; ++j)
                if (! std::isfinite (x[ch][j]))
                    x[ch][j] = 0.0f;

        // Segment settings.
        for (int ch = 0; ch < numChannels; ++ch)
        {
            if (p.mode != 1)
            {
                const auto r = maxSizeRanges[(size_t) p.maxSize];
                // A range of 1 to 3 seconds at size 0.5 and 48 kHz would give 96000 samples. This
                // length applies at once, while a tempo length may wait for the next segment.
                const int length = (int) ((double) (p.size * (r.end - r.start)) * preparedSampleRate
                                          + (double) r.start * preparedSampleRate);
                engines[(size_t) ch].setSegmentLength (length);
            }
            engines[(size_t) ch].triggerType = p.triggerType;
            engines[(size_t) ch].timeMode = p.mode;
        }

        // Tempo and transport.
        if (host.has_value())
        {
            const double bpm = host->bpm.value_or (120.0);
            if (p.mode == 1 && usableTempo (bpm))
            {
                const int d = noteLength (bpm / 60.0, p.sizeBeats);
                for (auto& e : engines)
                    e.requestSegmentLength (d);
            }
            // The change from stopped to playing restarts the engines. It comes after the request,
            // so reset() drops a length left waiting and a later piece has to ask for it again.
            if (host->playing && ! wasPlaying)
                for (auto& e : engines)
                    e.reset();
            wasPlaying = host->playing;
        }

        updateLatency (p);

        // The dry copy is delayed by the segment length and the mix by the remainder, which add up
        // to the latency, for example 72000 + 24000 = 96000. setDelay refuses a negative remainder
        // and keeps the previous delay.
        const int alignOffset = latency - engines[0].segmentLength;
        for (int ch = 0; ch < 2; ++ch)
        {
            outputLines[(size_t) ch].setDelay (p.timeAlign ? alignOffset : 0);
            dryLines[(size_t) ch].setDelay (p.timeAlign ? engines[0].segmentLength : 0);
        }

        const auto threshold = (float) std::pow (10.0, (double) p.triggerLevel * 0.05);
        for (auto& e : engines)
            e.stuck = p.stuck;

        int trig = -1;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& f = followers[(size_t) ch];
            for (int j = 0; j < n; ++j)
            {
                f.processSample (x[ch][j]);
                // The factor is the square root of 2, so a steady full-scale sine, with mean
                // square 0.5, reads as its peak of 1.0.
                const float level = (float) ((double) std::sqrt (f.meanSquare) * 1.4142135623730951);
                // The first crossing in channel order wins: if channel 0 crosses at 300 and
                // channel 1 at 20, trig is 300. The followers run on after it, since their state
                // carries into the next block.
                if (level > threshold && trig < 0)
                    trig = j;
            }
            // The dry copy has to be taken before the engine overwrites x.
            std::copy (x[ch], x[ch] + n, dry[(size_t) ch].begin());
        }

        for (auto& s : mixSmoothers)
            s.setTarget (p.mix / 100.0f);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& e = engines[(size_t) ch];
            e.timeAlign = p.timeAlign;
            e.levelTriggerIndex = trig;
            e.process (n, x[ch], x[ch]);

            for (int j = 0; j < n; ++j)
                dry[(size_t) ch][(size_t) j] = dryLines[(size_t) ch].processSample (dry[(size_t) ch][(size_t) j]);

            for (int j = 0; j < n; ++j)
            {
                const float m = mixSmoothers[(size_t) ch].getNextValue();
                // The two gains keep equal power: m = 0 gives dry 1 and wet 0, m = 0.5 about 0.707
                // for both, and m = 1 dry 0 and wet 1.
                const auto q = (float) (std::cos ((double) m * 3.141592653589793) * 0.5);
                const auto dryGain = (float) std::sqrt ((double) q + 0.5);
                const auto wetGain = (float) std::sqrt (0.5 - (double) q);
                x[ch][j] = dryGain * dry[(size_t) ch][(size_t) j] + wetGain * x[ch][j];
            }

            // The line delays the finished mix, dry part included, which is why the dry line above
            // covers only the segment length.
            for (int j = 0; j < n; ++j)
                x[ch][j] = outputLines[(size_t) ch].processSample (x[ch][j]);
        }
    }
};
} // namespace reference
