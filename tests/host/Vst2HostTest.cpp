// Loads the built VST 2 binary the way a host does and checks what it answers through the binary
// interface: identity, capabilities, parameters, chunks, audio and latency reports.

#include "OpcodeLog.h"
#include "PluginModule.h"
#include "Vst2Abi.h"
#include "Vst2Parameters.h"
#include "Vst2CanDoAnswers.h"
#include "../support/ThreadWakeUps.h"

#include <gtest/gtest.h>

#include <functional>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vst2abi;

namespace
{
std::string pluginPath;

// What the plug-in has told the host, and the transport the host reports back.
struct HostLog : OpcodeLog
{
    TimeInfo timeInfo {};
    bool provideTime = false;
};

HostLog hostLog;

std::intptr_t hostCallback (Effect*, std::int32_t opcode, std::int32_t, std::intptr_t, void* ptr, float)
{
    hostLog.record (opcode);
    switch (opcode)
    {
        case host::version: return 2400;
        case host::getTime: return hostLog.provideTime ? reinterpret_cast<std::intptr_t> (&hostLog.timeInfo) : 0;
        case host::getSampleRate: return 44100;
        case host::getBlockSize: return 512;
        case host::getVendorString: std::strcpy (static_cast<char*> (ptr), "Test host"); return 1;
        case host::getProductString: std::strcpy (static_cast<char*> (ptr), "Test host"); return 1;
        default: return 0;
    }
}

// The host's transport at 120 BPM in 4/4, or none.
void giveHostTime (bool given)
{
    hostLog.provideTime = given;
    hostLog.timeInfo = {};
    hostLog.timeInfo.sampleRate = 44100.0;
    hostLog.timeInfo.tempo = 120.0;
    hostLog.timeInfo.timeSigNumerator = 4;
    hostLog.timeInfo.timeSigDenominator = 4;
    hostLog.timeInfo.flags = timeFlags::tempoValid;
}

class LoadedPlugin : public PluginModule
{
public:
    LoadedPlugin()
        : PluginModule (pluginPath, hostCallback)
    {}

    std::string text (std::int32_t opcode, std::int32_t index = 0)
    {
        char buffer[512] = {};
        call (opcode, index, 0, buffer);
        return buffer;
    }

    void resume (float sampleRate, int blockSize)
    {
        call (effect::setSampleRate, 0, 0, nullptr, sampleRate);
        call (effect::setBlockSize, 0, blockSize);
        call (effect::mainsChanged, 0, 1);
        call (effect::startProcess);
    }

    void suspend()
    {
        call (effect::stopProcess);
        call (effect::mainsChanged, 0, 0);
    }

    // Runs the whole input through processReplacing in blocks of the given size; stereo in, stereo out.
    std::vector<float> process (const std::vector<float>& mono, int blockSize)
    {
        std::vector<float> left (mono), right (mono), outLeft (mono.size()), outRight (mono.size());
        for (size_t start = 0; start < mono.size(); start += (size_t) blockSize)
        {
            const auto n = (std::int32_t) std::min ((size_t) blockSize, mono.size() - start);
            float* inputs[] { left.data() + start, right.data() + start };
            float* outputs[] { outLeft.data() + start, outRight.data() + start };
            effect->processReplacing (effect, inputs, outputs, n);
        }
        EXPECT_EQ (outLeft, outRight);
        return outLeft;
    }
};

bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 300 && ! condition(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    return condition();
}

std::vector<float> ramp (int length)
{
    std::vector<float> samples ((size_t) length);
    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = (float) i;
    return samples;
}

std::vector<float> noise (int length)
{
    std::vector<float> samples ((size_t) length);
    std::uint32_t state = 12345;
    for (auto& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        s = (float) (state >> 8) / 8388608.0f - 1.0f;
    }
    return samples;
}

// A state chunk in the framework's framing: magic, text length, text, terminating zero.
std::vector<char> chunkOf (const std::string& text)
{
    std::vector<char> block (8 + text.size() + 1, 0);
    std::memcpy (block.data(), "VC2!", 4);
    const auto length = (std::uint32_t) text.size();
    std::memcpy (block.data() + 4, &length, 4);
    std::memcpy (block.data() + 8, text.data(), text.size());
    return block;
}

using namespace vst2parameters;
} // namespace

TEST (Vst2Binary, IdentityFieldsMatchTheProduct)
{
    LoadedPlugin plugin;
    ASSERT_TRUE (plugin.isLoaded()) << plugin.loadError;
    auto& e = *plugin.effect;

    EXPECT_EQ (e.magic, effectMagic);
    EXPECT_EQ (e.numPrograms, 1);
    EXPECT_EQ (e.numParams, 9);
    EXPECT_EQ (e.numInputs, 2);
    EXPECT_EQ (e.numOutputs, 2);
    EXPECT_EQ (e.uniqueID, ('p' << 24) | ('l' << 16) | ('m' << 8) | 'x');
    EXPECT_EQ (e.version, 0x10002);
    EXPECT_EQ (e.initialDelay, 0);
    EXPECT_NE (e.flags & flags::hasEditor, 0);
    EXPECT_NE (e.flags & flags::canReplacing, 0);
    EXPECT_NE (e.flags & flags::programChunks, 0);
    EXPECT_NE (e.flags & flags::noSoundInStop, 0);
    EXPECT_EQ (e.flags & flags::canDoubleReplacing, 0);
    EXPECT_EQ (e.flags & flags::isSynth, 0);

    EXPECT_EQ (plugin.text (effect::getEffectName), "Palimora");
    EXPECT_EQ (plugin.text (effect::getVendorString), "Vexmoor Industries");
    EXPECT_EQ (plugin.text (effect::getProductString), "Palimora");
    EXPECT_EQ (plugin.call (effect::getVendorVersion), 0x10002);
    EXPECT_EQ (plugin.call (effect::getVstVersion), 2400);
    EXPECT_EQ (plugin.call (effect::getPlugCategory), categoryEffect);
    EXPECT_EQ (plugin.call (effect::getTailSize), 0);
    EXPECT_EQ (plugin.call (effect::getProgram), 0);
    EXPECT_EQ (plugin.text (effect::getProgramName), "");
}

TEST (Vst2Binary, CanDoAnswers)
{
    LoadedPlugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    for (const auto& c : canDoAnswers)
    {
        std::string question (c.question);
        EXPECT_EQ ((std::int32_t) plugin.call (effect::canDo, 0, 0, question.data()), (std::int32_t) c.answer)
            << c.question;
    }
}

TEST (Vst2Binary, ParameterNamesValuesAndTexts)
{
    struct Case
    {
        const char* name;
        float value;
        const char* display;
    };
    const Case cases[] {
        { "Size", 0.5f, "0.51" },
        { "Size Beats", 7.0f / 12.0f, "1/4" },
        { "Trigger Level", 35.0f / 45.0f, "-10.0000000" },
        { "Trigger Type", 0.0f, "Trigger All" },
        { "Trigger Mode", 0.5f, "Beat" },
        { "Max Size", 0.5f, "Medium" },
        { "Time Align", 0.0f, "Off" },
        { "Mix", 1.0f, "100.0000000" },
        { "Stuck", 0.0f, "Off" },
    };

    LoadedPlugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ (plugin.text (effect::getParamName, i), cases[i].name) << i;
        EXPECT_FLOAT_EQ (plugin.effect->getParameter (plugin.effect, i), cases[i].value) << i;
        EXPECT_EQ (plugin.text (effect::getParamDisplay, i).substr (0, 11),
                   std::string (cases[i].display).substr (0, 11))
            << i;
        EXPECT_EQ (plugin.text (effect::getParamLabel, i), "") << i;
    }

    plugin.effect->setParameter (plugin.effect, maxSize, 1.0f);
    EXPECT_EQ (plugin.text (effect::getParamDisplay, maxSize), "Large");
}

TEST (Vst2Binary, ChunkOfAFreshInstanceAndItsRestore)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Palimora_XML delay=\"0.5\" delay_beat=\"7\""
                            " trigger_level=\"-10.0\" trigger=\"0\" mode=\"1\" time_range=\"1\" latency_comp=\"0\""
                            " mix=\"100.0\" stuck=\"0\"/>";

    LoadedPlugin plugin;
    ASSERT_NE (plugin.effect, nullptr);

    for (std::intptr_t isProgramChunk : { 0, 1 })
    {
        void* data = nullptr;
        const auto size = plugin.call (effect::getChunk, (std::int32_t) isProgramChunk, 0, &data);
        ASSERT_EQ ((size_t) size, 8 + xml.size() + 1);
        const auto* bytes = static_cast<const char*> (data);
        EXPECT_EQ (std::string (bytes, 4), "VC2!");
        std::uint32_t length;
        std::memcpy (&length, bytes + 4, 4);
        EXPECT_EQ (length, xml.size());
        EXPECT_EQ (std::string (bytes + 8, xml.size()), xml);
        EXPECT_EQ (bytes[size - 1], 0);
    }

    std::string changed = xml;
    changed.replace (changed.find ("mix=\"100.0\""), 11, "mix=\"25.0\"");
    auto block = chunkOf (changed);
    plugin.call (effect::setChunk, 1, (std::intptr_t) block.size(), block.data());
    EXPECT_FLOAT_EQ (plugin.effect->getParameter (plugin.effect, mix), 0.25f);
}

// A host may leave a switch or a choice at an in-between value that reads as the state's own
// setting; a restore must still leave every parameter at exactly the value the state gives.
TEST (Vst2Binary, RestoreSetsEveryParameterToExactlyItsSavedValue)
{
    struct Case
    {
        const char* attributes;
        float before[9];
        float restored[9];
    };
    const Case cases[] {
        { "delay=\"0.5\" delay_beat=\"7\" trigger_level=\"-10.0\" trigger=\"0\" mode=\"1\" time_range=\"1\""
          " latency_comp=\"0\" mix=\"100.0\" stuck=\"0\"",
          { 0.3f, 0.6f, 0.2f, 0.1f, 0.6f, 0.45f, 0.357f, 0.5f, 0.357f },
          { 0.5f, 7.0f / 12.0f, 35.0f / 45.0f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f, 0.0f } },
        { "delay=\"0.25\" delay_beat=\"12\" trigger_level=\"0\" trigger=\"2\" mode=\"0\" time_range=\"2\""
          " latency_comp=\"1\" mix=\"0\" stuck=\"1\"",
          { 0.25f, 0.97f, 1.0f, 0.8f, 0.2f, 0.9f, 0.6f, 0.0f, 0.501f },
          { 0.25f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        LoadedPlugin plugin;
        ASSERT_NE (plugin.effect, nullptr);

        for (std::int32_t i = 0; i < 9; ++i)
            plugin.effect->setParameter (plugin.effect, i, c.before[i]);

        auto block =
            chunkOf (std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Palimora_XML ") + c.attributes + "/>");
        plugin.call (effect::setChunk, 0, (std::intptr_t) block.size(), block.data());

        for (std::int32_t i = 0; i < 9; ++i)
            EXPECT_EQ (plugin.effect->getParameter (plugin.effect, i), c.restored[i]) << "parameter " << i;
    }
}

TEST (Vst2Binary, MixZeroWithoutTimeAlignReturnsTheInputExactly)
{
    LoadedPlugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    plugin.effect->setParameter (plugin.effect, mix, 0.0f);
    plugin.resume (44100.0f, 512);

    const auto input = noise (20000);
    EXPECT_EQ (plugin.process (input, 512), input);
    EXPECT_EQ (plugin.effect->initialDelay, 0);
    plugin.suspend();
}

TEST (Vst2Binary, OneReversedSegmentIsExact)
{
    LoadedPlugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    plugin.effect->setParameter (plugin.effect, mode, millisecondMode);
    plugin.effect->setParameter (plugin.effect, maxSize, smallRange);
    plugin.effect->setParameter (plugin.effect, size, 1.0f);
    plugin.resume (44100.0f, 512);

    // Small at full size is 22049 samples; the first segment starts there and plays the input
    // that led up to it backwards, crossfading over 441 samples at each end.
    constexpr int length = 22049, fade = 441;
    const auto input = ramp (3 * length);
    const auto output = plugin.process (input, 512);

    for (int i = 0; i < length; ++i)
        ASSERT_EQ (output[(size_t) i], input[(size_t) i]) << i;
    for (int k = fade; k < length - fade; ++k)
        ASSERT_EQ (output[(size_t) (length + k)], input[(size_t) (length - k)]) << k;
    plugin.suspend();
}

TEST (Vst2Binary, LatencyChangesReachTheHostAsIOChanged)
{
    struct Case
    {
        const char* name;
        float mode;
        float maxSize;
        bool hostTime;
        std::int32_t latency;
    };
    const Case cases[] {
        { "Millisecond, Medium", millisecondMode, mediumRange, false, 44100 },
        { "Millisecond, Small", millisecondMode, smallRange, false, 22050 },
        { "Beat at 120 BPM", 0.5f, mediumRange, true, 88200 },
        { "Beat without host time", 0.5f, mediumRange, false, 1764 },
    };

    for (const auto& c : cases)
    {
        LoadedPlugin plugin;
        ASSERT_NE (plugin.effect, nullptr);
        giveHostTime (c.hostTime);

        plugin.effect->setParameter (plugin.effect, mode, c.mode);
        plugin.effect->setParameter (plugin.effect, maxSize, c.maxSize);
        plugin.resume (44100.0f, 512);
        plugin.process (noise (2048), 512);
        const auto before = hostLog.count (host::ioChanged);
        EXPECT_EQ (plugin.effect->initialDelay, 0) << c.name;

        plugin.effect->setParameter (plugin.effect, timeAlign, 1.0f);
        plugin.process (noise (2048), 512);
        EXPECT_TRUE (waitFor ([&] { return hostLog.count (host::ioChanged) > before; })) << c.name;
        EXPECT_EQ (plugin.effect->initialDelay, c.latency) << c.name;
        plugin.suspend();
        giveHostTime (false);
    }
}

namespace
{
struct SavedLatencyCase
{
    const char* name;
    float mode, maxSize;
    bool timeAlign;
    std::int32_t latency;
};

// A project's state as the plug-in saved it with those settings.
std::vector<char> savedChunk (const SavedLatencyCase& c)
{
    LoadedPlugin source;
    source.effect->setParameter (source.effect, mode, c.mode);
    source.effect->setParameter (source.effect, maxSize, c.maxSize);
    source.effect->setParameter (source.effect, timeAlign, c.timeAlign ? 1.0f : 0.0f);
    void* data = nullptr;
    const auto size = source.call (effect::getChunk, 0, 0, &data);
    const auto* bytes = static_cast<const char*> (data);
    return std::vector<char> (bytes, bytes + size);
}

// What a host that aligns by the latency it read keeps: the input followed by that many samples of
// silence to flush it out, processed, with the first `latency` samples dropped.
std::vector<float> alignedOutput (LoadedPlugin& plugin, const std::vector<float>& input, std::int32_t latency)
{
    auto flushed = input;
    flushed.resize (input.size() + (size_t) std::max (0, latency), 0.0f);
    const auto output = plugin.process (flushed, 512);
    return std::vector<float> (output.end() - (std::ptrdiff_t) input.size(), output.end());
}
} // namespace

// Audacity resumes the plug-in, restores the project's state, reads initialDelay once and aligns the
// result by what it found there; so the restore has to have told it. The result must equal that of
// a host which restored first and so knew the latency from the resume. (The wrapper learns the host's
// tempo only from the first block, so Beat mode here is without one: a bar at 100 beats a second.)
TEST (Vst2Binary, LatencyIsKnownAsSoonAsARestoredStateIs)
{
    const SavedLatencyCase cases[] {
        { "Millisecond, Medium", millisecondMode, mediumRange, true, 44100 },
        { "Millisecond, Large", millisecondMode, largeRange, true, 88200 },
        { "Level, Small", levelMode, smallRange, true, 22050 },
        { "Beat without host time", beatMode, mediumRange, true, 1764 },
        { "Time Align off", millisecondMode, largeRange, false, 0 },
    };
    const auto input = noise (100000);

    for (const auto& c : cases)
    {
        auto chunk = savedChunk (c);

        LoadedPlugin restoredFirst;
        ASSERT_NE (restoredFirst.effect, nullptr);
        restoredFirst.call (effect::setChunk, 0, (std::intptr_t) chunk.size(), chunk.data());
        restoredFirst.resume (44100.0f, 512);
        const auto latencyFromResume = restoredFirst.effect->initialDelay;
        EXPECT_EQ (latencyFromResume, c.latency) << c.name;

        LoadedPlugin resumedFirst;
        ASSERT_NE (resumedFirst.effect, nullptr);
        resumedFirst.resume (44100.0f, 512);
        resumedFirst.call (effect::setChunk, 0, (std::intptr_t) chunk.size(), chunk.data());
        const auto latencyRead = resumedFirst.effect->initialDelay;
        EXPECT_EQ (latencyRead, c.latency) << c.name;

        EXPECT_EQ (alignedOutput (resumedFirst, input, latencyRead),
                   alignedOutput (restoredFirst, input, latencyFromResume))
            << c.name;
        resumedFirst.suspend();
        restoredFirst.suspend();
    }
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s path/to/Palimora.so\n", argv[0]);
        return 2;
    }
    pluginPath = argv[1];
    return RUN_ALL_TESTS();
}

// With no window open the framework's threads run the plug-in's timers and messages; they must
// sleep until one is due, not wake a thousand times a second to look (as the message thread did, a
// share of a core in every process hosting the plug-in), and still deliver them (the latency test
// above).
TEST (Vst2Binary, WithoutAWindowThePlugInsThreadsSleepUntilThereIsWork)
{
    const auto beforeLoading = threadWakeUps();
    LoadedPlugin plugin;
    ASSERT_NE (plugin.effect, nullptr);
    plugin.resume (44100.0f, 512);

    auto started = threadWakeUps();
    for (const auto& thread : beforeLoading)
        started.erase (thread.first);
    ASSERT_FALSE (started.empty()) << "the plug-in started no thread";

    std::this_thread::sleep_for (std::chrono::seconds (1));
    long wakeUps = 0;
    for (const auto& [thread, count] : threadWakeUps())
        if (started.count (thread) != 0)
            wakeUps += count - started[thread];
    // Their work in a second: the latency hand-over's timer (20 times) and the framework's own.
    EXPECT_LT (wakeUps, 200);
    plugin.suspend();
}
