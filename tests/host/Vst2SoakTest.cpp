// A bounded soak of the built VST 2 binary under a host of our own that does, at random and all at
// once, everything a host may do while audio runs: automation of every parameter on every block and
// from a second thread, blocks from one sample to eight times the announced size, transport starts
// and stops, tempo jumps (to tempos that give no length at all among them), suspend and resume at
// sample rates from 8 to 192 kHz, and state restores mid-stream, some from damaged chunks. The
// output must stay finite and processReplacing must never touch the heap. The abused instance then
// runs at Mix 0 with Time Align on: silence in after a resume must give silence out, and the dry
// signal's real delay must be the latency the plug-in reports.
//
// usage: palimora_vst2_soak path/to/Palimora.so [seconds] [seed]    (or SOAK_SECONDS and SOAK_SEED)

#include "AllocationCounter.h"
#include "PluginModule.h"
#include "Vst2Abi.h"
#include "Vst2Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace vst2abi;

namespace
{
struct RunSettings
{
    std::string pluginPath;
    double seconds = 60.0;
    unsigned long long seed = 20240611;
};

RunSettings settings;

using namespace vst2parameters;

constexpr std::array<float, 11> sampleRates { 8000,  11025, 16000, 22050,  32000, 44100,
                                              48000, 88200, 96000, 176400, 192000 };
constexpr std::array<int, 12> announcedBlockSizes { 1, 16, 32, 64, 100, 128, 256, 480, 512, 1024, 2048, 4096 };
constexpr int largestBlock = 8 * 4096;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN(),
                 infinity = std::numeric_limits<double>::infinity();
constexpr std::array<double, 16> tempos { 0,  -1, notANumber, infinity, -infinity, 0.5, 1,   7,
                                          30, 60, 90,         120,      174,       300, 999, 1e5 };

// What the host tells the plug-in and what it hears back. The transport is only touched on the audio thread: between
// blocks by the host, and from inside processReplacing by the plug-in.
struct HostState
{
    TimeInfo timeInfo {};
    std::atomic<bool> provideTime { false };
    std::atomic<int> sampleRate { 44100 }, blockSize { 512 }, ioChanges { 0 };
};

HostState hostState;

// Called from inside processReplacing, where every allocation is counted, so it never allocates.
std::intptr_t hostCallback (Effect*, std::int32_t opcode, std::int32_t, std::intptr_t, void*, float)
{
    switch (opcode)
    {
        case host::version: return 2400;
        case host::getTime: return hostState.provideTime ? reinterpret_cast<std::intptr_t> (&hostState.timeInfo) : 0;
        case host::ioChanged: hostState.ioChanges.fetch_add (1); return 1;
        case host::getSampleRate: return hostState.sampleRate.load();
        case host::getBlockSize: return hostState.blockSize.load();
        case host::getCurrentProcessLevel: return 2; // real time
        default: return 0;
    }
}

// The run's one source of chance, so that a seed repeats it (all but the second thread's timing).
class Dice
{
public:
    explicit Dice (unsigned long long seed)
        : engine (seed)
    {}

    double uniform (double low, double high) { return std::uniform_real_distribution<double> (low, high) (engine); }
    int between (int low, int high) { return std::uniform_int_distribution<int> (low, high) (engine); }
    bool chance (double probability) { return uniform (0.0, 1.0) < probability; }

    template <typename T, size_t n>
    T pick (const std::array<T, n>& items)
    {
        return items[(size_t) between (0, (int) n - 1)];
    }

private:
    std::mt19937_64 engine;
};

// The ends of the range and anything between: choices and switches get in-between values too.
float automationValue (Dice& dice)
{
    switch (dice.between (0, 3))
    {
        case 0: return 0.0f;
        case 1: return 1.0f;
        default: return (float) dice.uniform (0.0, 1.0);
    }
}

void resume (PluginModule& plugin, float sampleRate, int blockSize)
{
    hostState.sampleRate = (int) sampleRate;
    hostState.blockSize = blockSize;
    hostState.timeInfo.sampleRate = sampleRate;
    plugin.call (effect::setSampleRate, 0, 0, nullptr, sampleRate);
    plugin.call (effect::setBlockSize, 0, blockSize);
    plugin.call (effect::mainsChanged, 0, 1);
    plugin.call (effect::startProcess);
}

void suspend (PluginModule& plugin)
{
    plugin.call (effect::stopProcess);
    plugin.call (effect::mainsChanged, 0, 0);
}

void setParameters (Effect& e, std::initializer_list<std::pair<int, float>> values)
{
    for (const auto& [index, value] : values)
        e.setParameter (&e, index, value);
}

struct SoakFigures
{
    long blocks = 0, allocations = 0, allocatingBlocks = 0, nonFiniteSamples = 0, latencyChanges = 0;
    long long samples = 0;
    double seconds = 0.0;
    long restores = 0, damagedRestores = 0, restarts = 0, rateChanges = 0, transportChanges = 0, tempoJumps = 0;
    long concurrentCalls = 0;
    std::string firstAllocation, firstNonFinite;
};

// Sets all nine parameters on every block: mostly small moves, now and then a jump, how often
// depending on the stretch of the run.
class BlockAutomation
{
public:
    void nextBlock (Effect& e, Dice& dice)
    {
        if (dice.chance (0.001))
            jumpChance = dice.pick (jumpChances);

        for (int i = 0; i < parameterCount; ++i)
        {
            auto& value = values[(size_t) i];
            value = dice.chance (jumpChance) ? automationValue (dice)
                                             : std::clamp (value + (float) dice.uniform (-0.01, 0.01), 0.0f, 1.0f);
            e.setParameter (&e, i, value);
        }
    }

private:
    static constexpr std::array<double, 3> jumpChances { 0.0005, 0.02, 0.5 };
    double jumpChance = 0.02;
    std::array<float, parameterCount> values { 0.5f, 7.0f / 12.0f, 35.0f / 45.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f };
};

// Silence, noise at ordinary levels and short loud bursts (up to levels whose square overflows a
// float), in stretches of random length. Always finite.
class InputSignal
{
public:
    void fill (Dice& dice, float* left, float* right, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (remaining-- <= 0)
                startStretch (dice);

            left[i] = (float) (level * dice.uniform (-1.0, 1.0));
            right[i] = (float) (level * dice.uniform (-1.0, 1.0));
        }
    }

private:
    void startStretch (Dice& dice)
    {
        switch (dice.between (0, 2))
        {
            case 0:
                level = 0.0;
                remaining = dice.between (1, 50000);
                break;
            case 1:
                level = dice.uniform (0.001, 1.0);
                remaining = dice.between (1, 50000);
                break;
            default:
                level = dice.pick (burstLevels);
                remaining = dice.between (1, 2000);
                break;
        }
    }

    static constexpr std::array<double, 4> burstLevels { 4.0, 100.0, 1e6, 1e20 };
    double level = 0.0;
    int remaining = 0;
};

// Damage a host or a disk might do to a saved chunk: stray bytes, a cut, a wrong length, bad numbers.
void damage (std::vector<char>& chunk, Dice& dice)
{
    static constexpr std::array<const char*, 5> badText { "nan", "-1e40", "0.5x", "\"", "<" };

    if (chunk.empty())
        return;

    switch (dice.between (0, 3))
    {
        case 0:
            for (int n = dice.between (1, 8); n > 0; --n)
                chunk[(size_t) dice.between (0, (int) chunk.size() - 1)] = (char) dice.between (0, 255);
            break;
        case 1: chunk.resize ((size_t) dice.between (0, (int) chunk.size() - 1)); break;
        case 2:
            for (size_t i = 4; i < std::min<size_t> (8, chunk.size()); ++i)
                chunk[i] = (char) dice.between (0, 255);
            break;
        default:
        {
            const std::string text = dice.pick (badText);
            chunk.insert (chunk.begin() + dice.between (0, (int) chunk.size()), text.begin(), text.end());
            break;
        }
    }
}

// Chunks the plug-in handed out earlier in the run, given back to it later.
class ChunkShelf
{
public:
    void take (PluginModule& plugin, Dice& dice)
    {
        void* data = nullptr;
        const auto bytes = plugin.call (effect::getChunk, dice.between (0, 1), 0, &data);
        ASSERT_GT (bytes, 0);
        ASSERT_NE (data, nullptr);
        const auto* first = static_cast<const char*> (data);
        shelf[(size_t) dice.between (0, (int) shelf.size() - 1)].assign (first, first + bytes);
    }

    // Returns whether the chunk given back was damaged first.
    bool restore (PluginModule& plugin, Dice& dice)
    {
        auto chunk = shelf[(size_t) dice.between (0, (int) shelf.size() - 1)];
        const bool damaged = dice.chance (0.25);

        if (damaged)
            damage (chunk, dice);

        plugin.call (effect::setChunk, dice.between (0, 1), (std::intptr_t) chunk.size(), chunk.data());
        return damaged;
    }

private:
    std::array<std::vector<char>, 6> shelf;
};

// A host's other thread automating at random while audio runs.
class ConcurrentAutomation
{
public:
    ConcurrentAutomation (Effect& e, unsigned long long seed)
        : thread ([this, &e, seed] { automate (e, seed); })
    {}
    ~ConcurrentAutomation() { stop(); }

    // Returns how many parameters it set.
    long stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();

        return calls;
    }

private:
    void automate (Effect& e, unsigned long long seed)
    {
        Dice dice (seed);

        while (running)
        {
            const int index = dice.between (0, parameterCount - 1);
            e.setParameter (&e, index, automationValue (dice));
            e.getParameter (&e, index);
            ++calls;
            std::this_thread::sleep_for (std::chrono::microseconds (dice.between (0, 200)));
        }
    }

    std::atomic<bool> running { true };
    std::atomic<long> calls { 0 };
    std::thread thread; // last: it starts once the flags above exist
};

// Starts and stops, relocations, tempo jumps (unusable tempos included), and stretches in which the
// host gives no tempo or no time at all.
void moveTransport (Dice& dice, SoakFigures& figures)
{
    auto& t = hostState.timeInfo;

    switch (dice.between (0, 4))
    {
        case 0:
            t.flags ^= timeFlags::transportPlaying;
            ++figures.transportChanges;
            break;
        case 1:
            t.tempo = dice.pick (tempos);
            ++figures.tempoJumps;
            break;
        case 2: t.flags ^= timeFlags::tempoValid; break;
        case 3: hostState.provideTime = ! hostState.provideTime; break;
        default: t.ppqPos = dice.uniform (-4.0, 1000.0); break;
    }
}

void advanceTransport (int frames)
{
    auto& t = hostState.timeInfo;
    t.samplePos += frames;

    if ((t.flags & timeFlags::transportPlaying) != 0 && std::isfinite (t.tempo))
        t.ppqPos += frames * t.tempo / (60.0 * t.sampleRate);
}

// Suspend and resume, mostly at another sample rate and with another block size announced.
void restart (PluginModule& plugin, Dice& dice, SoakFigures& figures)
{
    const float previousRate = (float) hostState.sampleRate.load();
    const float rate = dice.chance (0.8) ? dice.pick (sampleRates) : previousRate;
    suspend (plugin);
    resume (plugin, rate, dice.pick (announcedBlockSizes));
    ++figures.restarts;
    figures.rateChanges += rate != previousRate ? 1 : 0;
}

// What a host does between two blocks, each now and then.
void betweenBlocks (PluginModule& plugin, Dice& dice, ChunkShelf& chunks, SoakFigures& figures)
{
    if (dice.chance (0.003))
        restart (plugin, dice, figures);

    if (dice.chance (0.005))
        chunks.take (plugin, dice);

    if (dice.chance (0.003))
    {
        ++figures.restores;
        figures.damagedRestores += chunks.restore (plugin, dice) ? 1 : 0;
    }

    if (dice.chance (0.01))
        moveTransport (dice, figures);
}

// Mostly up to twice the announced size, sometimes four to eight times it.
int blockFrames (Dice& dice)
{
    const int announced = hostState.blockSize;
    return dice.chance (0.05) ? dice.between (4 * announced, 8 * announced) : dice.between (1, 2 * announced);
}

struct StereoBuffers
{
    explicit StereoBuffers (size_t frames)
        : inLeft (frames),
          inRight (frames),
          outLeft (frames),
          outRight (frames)
    {}

    std::vector<float> inLeft, inRight, outLeft, outRight;
};

long processCounted (Effect& e, float** inputs, float** outputs, int frames)
{
    AllocationCounter counter;
    e.processReplacing (&e, inputs, outputs, frames);
    return counter.count();
}

long countNonFinite (const float* samples, int frames)
{
    return std::count_if (samples, samples + frames, [] (float s) { return ! std::isfinite (s); });
}

std::string describeBlock (const SoakFigures& figures, int frames, bool inPlace, std::int32_t latencyBefore,
                           std::int32_t latencyAfter)
{
    const auto& t = hostState.timeInfo;
    char text[320];
    std::snprintf (text, sizeof (text),
                   "block %ld (seed %llu): %d frames, announced %d at %d Hz, %s, tempo %g%s%s, latency %d -> %d",
                   figures.blocks, settings.seed, frames, hostState.blockSize.load(), hostState.sampleRate.load(),
                   inPlace ? "in place" : "separate buffers", t.tempo,
                   (t.flags & timeFlags::tempoValid) ? "" : " (not valid)",
                   (t.flags & timeFlags::transportPlaying) ? ", playing" : "", latencyBefore, latencyAfter);
    return text;
}

// One block of the soak, counted and checked.
void soakBlock (Effect& e, Dice& dice, InputSignal& input, StereoBuffers& b, SoakFigures& figures)
{
    const int frames = blockFrames (dice);
    const bool inPlace = dice.chance (0.2);
    input.fill (dice, b.inLeft.data(), b.inRight.data(), frames);

    float* inputs[] { b.inLeft.data(), b.inRight.data() };
    float* separate[] { b.outLeft.data(), b.outRight.data() };
    float** outputs = inPlace ? inputs : separate;

    const auto latencyBefore = e.initialDelay;
    const long allocations = processCounted (e, inputs, outputs, frames);
    const long nonFinite = countNonFinite (outputs[0], frames) + countNonFinite (outputs[1], frames);

    if (allocations > 0 && figures.allocations == 0)
        figures.firstAllocation = describeBlock (figures, frames, inPlace, latencyBefore, e.initialDelay);

    if (nonFinite > 0 && figures.nonFiniteSamples == 0)
        figures.firstNonFinite = describeBlock (figures, frames, inPlace, latencyBefore, e.initialDelay);

    figures.allocations += allocations;
    figures.allocatingBlocks += allocations > 0 ? 1 : 0;
    figures.nonFiniteSamples += nonFinite;
    figures.latencyChanges += e.initialDelay != latencyBefore ? 1 : 0;
    figures.samples += frames;
    ++figures.blocks;
    advanceTransport (frames);
}

SoakFigures soak (PluginModule& plugin, Dice& dice)
{
    auto& e = *plugin.effect;
    SoakFigures figures;
    StereoBuffers buffers (largestBlock);
    BlockAutomation automation;
    InputSignal input;
    ChunkShelf chunks;

    hostState.timeInfo.tempo = 120.0;
    hostState.timeInfo.timeSigNumerator = 4;
    hostState.timeInfo.timeSigDenominator = 4;
    resume (plugin, 44100.0f, 512);

    for (int i = 0; i < 6; ++i)
        chunks.take (plugin, dice);

    ConcurrentAutomation concurrent (e, settings.seed + 1);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    };

    while (elapsed() < settings.seconds)
    {
        betweenBlocks (plugin, dice, chunks, figures);
        automation.nextBlock (e, dice);
        soakBlock (e, dice, input, buffers, figures);
    }

    figures.concurrentCalls = concurrent.stop();
    figures.seconds = elapsed();
    suspend (plugin);
    return figures;
}

void print (const SoakFigures& f)
{
    std::printf ("soak, seed %llu: %.1f s, %ld blocks, %lld samples per channel\n"
                 "  allocations inside processReplacing: %ld (in %ld blocks)\n"
                 "  non-finite output samples: %ld\n"
                 "  restores: %ld (%ld of them damaged), suspend/resume: %ld (%ld with a new sample rate)\n"
                 "  transport starts/stops: %ld, tempo jumps: %ld, latency changes: %ld\n"
                 "  parameters set from the second thread: %ld\n",
                 settings.seed, f.seconds, f.blocks, f.samples, f.allocations, f.allocatingBlocks, f.nonFiniteSamples,
                 f.restores, f.damagedRestores, f.restarts, f.rateChanges, f.transportChanges, f.tempoJumps,
                 f.latencyChanges, f.concurrentCalls);
    std::fflush (stdout);
}

bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 3000 && ! condition(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    return condition();
}

// The latency the host has been told once what the last blocks found has reached it: the plug-in
// tells the host from its message thread, within 50 ms of the block, so a reading that stands for
// several of those periods is the one the blocks found.
std::int32_t latencyOnceTold (const Effect& e)
{
    auto latency = e.initialDelay;
    for (int look = 0; look < 20; ++look)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        if (e.initialDelay == latency)
            break;
        latency = e.initialDelay;
    }
    return latency;
}

// Processes silence, but for the first sample when an impulse is given, and returns the output.
StereoBuffers processQuiet (Effect& e, int frames, float impulse = 0.0f)
{
    constexpr int blockSize = 512;
    StereoBuffers b ((size_t) frames);
    b.inLeft[0] = b.inRight[0] = impulse;

    for (int start = 0; start < frames; start += blockSize)
    {
        float* inputs[] { b.inLeft.data() + start, b.inRight.data() + start };
        float* outputs[] { b.outLeft.data() + start, b.outRight.data() + start };
        e.processReplacing (&e, inputs, outputs, std::min (blockSize, frames - start));
    }

    return b;
}

long firstSound (const std::vector<float>& samples)
{
    const auto sound = std::find_if (samples.begin(), samples.end(), [] (float s) { return s != 0.0f; });
    return sound == samples.end() ? -1 : sound - samples.begin();
}

struct LatencyCase
{
    const char* name;
    float sampleRate, mode, maxSize;
    double tempo;
};

const LatencyCase latencyCases[] {
    { "Millisecond, Small", 44100.0f, millisecondMode, smallRange, 120.0 },
    { "Millisecond, Medium", 44100.0f, millisecondMode, mediumRange, 120.0 },
    { "Millisecond, Large", 44100.0f, millisecondMode, largeRange, 120.0 },
    { "Millisecond, Large at 192 kHz", 192000.0f, millisecondMode, largeRange, 120.0 },
    { "Beat at 100 BPM", 44100.0f, beatMode, mediumRange, 100.0 },
    { "Beat at 37 BPM at 96 kHz", 96000.0f, beatMode, mediumRange, 37.0 },
    { "Beat at 40 BPM at 192 kHz", 192000.0f, beatMode, mediumRange, 40.0 },
};

// Long enough for a segment length change to wait for the next segment start (segments are at most
// four seconds), for both Time Align delays to glide to rest (a quarter-second time constant, over
// distances of up to the delay capacity) and for their buffers to turn over through silence.
constexpr double settleSeconds = 20.0;

// At Mix 0 the output is the dry path alone: an impulse fed once the delays have settled must come
// out exactly the reported latency later, unchanged.
void checkDryDelay (PluginModule& plugin, const LatencyCase& c)
{
    SCOPED_TRACE (c.name);
    auto& e = *plugin.effect;
    constexpr float impulse = 0.75f;

    suspend (plugin);
    const auto latencyBefore = e.initialDelay;
    const int ioChangesBefore = hostState.ioChanges;
    hostState.provideTime = true;
    hostState.timeInfo.tempo = c.tempo;
    hostState.timeInfo.flags = timeFlags::tempoValid | timeFlags::transportPlaying;
    setParameters (e, { { mode, c.mode },
                        { maxSize, c.maxSize },
                        { timeAlign, 1.0f },
                        { mix, 0.0f },
                        { stuck, 0.0f },
                        { sizeBeats, 7.0f / 12.0f } });
    resume (plugin, c.sampleRate, 512);

    // Whatever the delay lines held before the suspend belongs to audio the host has finished with.
    const auto settling = processQuiet (e, (int) (settleSeconds * c.sampleRate));
    EXPECT_EQ (firstSound (settling.outLeft), -1) << "sound out of silence after resume";
    EXPECT_EQ (firstSound (settling.outRight), -1) << "sound out of silence after resume";
    const auto latency = latencyOnceTold (e);
    ASSERT_GT (latency, 0);

    const auto impulseResponse = processQuiet (e, latency + (int) c.sampleRate, impulse);
    const auto& response = impulseResponse.outLeft;
    EXPECT_EQ (response, impulseResponse.outRight);
    const auto peak = std::max_element (response.begin(), response.end(),
                                        [] (float a, float b) { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (peak - response.begin(), latency) << "reported latency " << latency;
    EXPECT_EQ (*peak, impulse);
    EXPECT_EQ (e.initialDelay, latency);

    if (latency != latencyBefore)
    {
        EXPECT_TRUE (waitFor ([&] { return hostState.ioChanges > ioChangesBefore; })) << "no audioMasterIOChanged";
    }
}
} // namespace

TEST (Vst2Soak, AllocationCounterSeesThePlugInsHeapUse)
{
    PluginModule plugin (settings.pluginPath, hostCallback);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.loadError;
    void* data = nullptr;
    AllocationCounter counter;
    plugin.call (effect::getChunk, 0, 0, &data); // builds the chunk on the heap
    EXPECT_GT (counter.count(), 0);
}

TEST (Vst2Soak, AbusedInstanceStaysFiniteNeverAllocatesAndDelaysTheDryPathByItsLatency)
{
    PluginModule plugin (settings.pluginPath, hostCallback);
    ASSERT_TRUE (plugin.isLoaded()) << plugin.loadError;
    Dice dice (settings.seed);

    const auto figures = soak (plugin, dice);
    print (figures);
    EXPECT_GT (figures.restores, 0);
    EXPECT_GT (figures.rateChanges, 0);
    EXPECT_EQ (figures.nonFiniteSamples, 0) << "first in " << figures.firstNonFinite;
    EXPECT_EQ (figures.allocations, 0) << "first in " << figures.firstAllocation;

    for (const auto& c : latencyCases)
        checkDryDelay (plugin, c);
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s path/to/Palimora.so [seconds] [seed]\n", argv[0]);
        return 2;
    }

    const auto option = [&] (int index, const char* variable) -> const char* {
        return argc > index ? argv[index] : std::getenv (variable);
    };

    // Without DISPLAY the framework falls back to :0, which on a shared machine may be another test's
    // short-lived X server, whose exit would end this process too; the soak opens no window at all.
    if (const char* display = std::getenv ("DISPLAY"); display == nullptr || *display == '\0')
        setenv ("DISPLAY", ":65535", 1);

    settings.pluginPath = argv[1];

    if (const auto* seconds = option (2, "SOAK_SECONDS"))
        settings.seconds = std::atof (seconds);

    if (const auto* seed = option (3, "SOAK_SEED"))
        settings.seed = std::strtoull (seed, nullptr, 10);

    std::printf ("soak of %s for %g s with seed %llu (SOAK_SEED=%llu repeats it)\n", settings.pluginPath.c_str(),
                 settings.seconds, settings.seed, settings.seed);
    std::fflush (stdout);
    return RUN_ALL_TESTS();
}
