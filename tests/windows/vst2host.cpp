// A minimal VST 2.4 host for Windows that loads Palimora.dll and checks it the way a host
// sees it: identity fields, strings, capability answers, parameters, state chunks, audio
// processing, latency reports and the editor window.
//
// The binary interface is the declaration all our hosts share (../host/Vst2Abi.h), written
// from the published 2.4 layout instead of being taken from the plug-in's headers, so a
// wrapper built against a header with a wrong field offset, opcode or flag value disagrees
// with this host and a check fails.
//
// Usage: vst2host PATH\Palimora.dll            every check except the editor
//        vst2host PATH\Palimora.dll --editor SCREENSHOT.bmp
//                                              opens the editor in a window, captures it
//                                              into SCREENSHOT.bmp and checks the picture
// Prints one line per failed check and ends with "N passed, N failed"; exit code 0 only
// when nothing failed.

#include "HostChecks.h"
#include "../host/Vst2Abi.h"
#include "../host/Vst2CanDoAnswers.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace vst = vst2abi;

namespace
{
//==============================================================================
// The host side of the interface. This host processes audio on its message thread, so the
// plug-in's calls (time info while processing, change notifications from its message
// queue) all arrive on the main thread.
struct HostState
{
    // Only ever counts up; checkLatency takes a reading beforehand and looks for an increase.
    int ioChangedCalls = 0;
    double sampleRate = 44100.0;
    int blockSize = 512;
    // Decides whether a getTime request is answered with timeInfo or with 0, which stands for a
    // host without time information.
    bool provideTimeInfo = false;
    // The plug-in is handed the address of this member, so it must outlive the callback that
    // returns it.
    vst::TimeInfo timeInfo {};
};

// Shared by all instances. It is global because the plug-in can call back while the entry point is
// still running, before an Instance holds its effect pointer.
HostState host;

// Answers the plug-in's requests from the shared host state. Results travel either as the return
// value or through ptr, depending on the opcode.
intptr_t hostCallback (vst::Effect*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
    switch (opcode)
    {
        case vst::host::version: return 2400;
        case vst::host::getSampleRate: return (intptr_t) host.sampleRate;
        case vst::host::getBlockSize: return host.blockSize;
        case vst::host::getCurrentProcessLevel: return 0;
        case vst::host::ioChanged: ++host.ioChangedCalls; return 1;
        // These requests are acknowledged without any action, so the host window keeps its size
        // even if the plug-in asks for another.
        case vst::host::sizeWindow:
        case vst::host::updateDisplay:
        case vst::host::automate:
        case vst::host::beginEdit:
        case vst::host::endEdit: return 1;
        case vst::host::getVendorVersion: return 1;
        case vst::host::getVendorString:
        case vst::host::getProductString: std::strcpy (static_cast<char*> (ptr), "Palimora test host"); return 1;
        case vst::host::getTime:
            if (! host.provideTimeInfo)
                return 0;
            // Copied on each request, so the time information agrees with the rate last set by
            // resume, even after checkLatency has cleared the structure.
            host.timeInfo.sampleRate = host.sampleRate;
            return (intptr_t) &host.timeInfo;
        // The host claims no optional capability; unknown opcodes get the same 0.
        case vst::host::canDo:
        default: return 0;
    }
}

//==============================================================================
vst::EntryPoint entryPoint = nullptr;

// One plug-in instance, opened on construction and closed on destruction.
class Instance
{
public:
    // The entry point must have been set by main. If it returns null, the object still exists but
    // only valid() may be used, since the other methods dereference the effect.
    Instance()
    {
        effect = entryPoint (hostCallback);
        if (effect != nullptr)
            call (vst::effect::open);
    }

    ~Instance()
    {
        if (effect == nullptr)
            return;
        // Processing is stopped before the effect is closed, so a check may return early without
        // calling suspend itself.
        if (resumed)
            suspend();
        // The plug-in frees its effect on this call, so nothing may touch the pointer afterwards.
        call (vst::effect::close);
    }

    // A copy would close the same effect a second time.
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool valid() const { return effect != nullptr; }
    vst::Effect& fields() const { return *effect; }

    intptr_t call (int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) const
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int32_t opcode, int32_t index = 0) const
    {
        // Zeroed first, so an opcode that writes nothing yields an empty string instead of
        // leftover bytes.
        char buffer[512] = {};
        call (opcode, index, 0, buffer);
        return buffer;
    }

    float parameter (int32_t index) const { return effect->getParameter (effect, index); }
    void setParameter (int32_t index, float value) const { effect->setParameter (effect, index, value); }

    // A snapshot for comparing an instance with another one or with its own earlier state. The
    // count comes from the effect itself, not from the host's enum.
    std::vector<float> allParameters() const
    {
        std::vector<float> values;
        for (int32_t i = 0; i < effect->numParams; ++i)
            values.push_back (parameter (i));
        return values;
    }

    // Fetches the saved state: index 1 asks for the program, 0 for the whole bank.
    std::vector<uint8_t> chunk (bool programChunk) const
    {
        void* data = nullptr;
        const auto size = call (vst::effect::getChunk, programChunk ? 1 : 0, 0, &data);
        if (data == nullptr || size <= 0)
            return {};
        // The memory belongs to the plug-in, which may reuse or free it later, so the bytes are
        // copied out at once.
        const auto* bytes = static_cast<const uint8_t*> (data);
        return { bytes, bytes + size };
    }

    // Takes the block by value because the dispatcher needs a pointer to writable memory; the
    // caller's bytes stay as they were for later comparison.
    void setChunk (std::vector<uint8_t> bytes, bool programChunk) const
    {
        call (vst::effect::setChunk, programChunk ? 1 : 0, (intptr_t) bytes.size(), bytes.data());
    }

    void resume (double sampleRate, int blockSize)
    {
        // The host state is updated first, so a plug-in that asks back during the calls below gets
        // the same rate and block size it is being told.
        host.sampleRate = sampleRate;
        host.blockSize = blockSize;
        // Rate and block size are set while the plug-in is still switched off; mainsChanged then
        // turns it on with both known, and startProcess comes last. The rate travels in the float
        // argument, the block size in the value.
        call (vst::effect::setSampleRate, 0, 0, nullptr, (float) sampleRate);
        call (vst::effect::setBlockSize, 0, blockSize);
        call (vst::effect::mainsChanged, 0, 1);
        call (vst::effect::startProcess);
        resumed = true;
    }

    // Undoes resume in reverse order: processing stops before the plug-in is switched off.
    void suspend()
    {
        call (vst::effect::stopProcess);
        call (vst::effect::mainsChanged, 0, 0);
        resumed = false;
    }

    // Processes one stereo block from separate input and output buffers, as hosts do.
    void process (std::vector<float>& inL, std::vector<float>& inR, std::vector<float>& outL,
                  std::vector<float>& outR) const
    {
        float* inputs[] = { inL.data(), inR.data() };
        float* outputs[] = { outL.data(), outR.data() };
        // The length of inL stands for all four buffers, so they must be equally long, and no
        // longer than the block size given to resume.
        effect->processReplacing (effect, inputs, outputs, (int32_t) inL.size());
    }

private:
    vst::Effect* effect = nullptr;
    // Set by resume and cleared by suspend, so the destructor knows whether processing still has
    // to be stopped.
    bool resumed = false;
};

//==============================================================================
void checkIdentity()
{
    Instance p;
    // expect returns its condition, so one call both counts the check and guards the code that
    // would dereference a null effect.
    if (! expect (p.valid(), "VSTPluginMain returns an effect"))
        return;

    const auto& e = p.fields();
    expectEqual (e.magic, vst::effectMagic, "magic");
    expectEqual (e.numInputs, 2, "numInputs");
    expectEqual (e.numOutputs, 2, "numOutputs");
    expectEqual (e.numParams, (int32_t) numParams, "numParams");
    expectEqual (e.numPrograms, 1, "numPrograms");
    expectEqual (e.uniqueID, vst::fourCC ("plmx"), "uniqueID");
    expectEqual (e.version, 0x10002, "version");
    // A fresh instance has Time Align off, so it must not report any latency yet.
    expectEqual (e.initialDelay, 0, "initialDelay");
    expect (e.processReplacing != nullptr, "processReplacing is set");
    expect (e.object != nullptr, "object is set");

    struct FlagCase
    {
        const char* name;
        int32_t bit;
        bool set;
    };
    const FlagCase flagCases[] = {
        { "has editor", vst::flags::hasEditor, true },
        { "can replacing", vst::flags::canReplacing, true },
        { "program chunks", vst::flags::programChunks, true },
        { "no sound in stop", vst::flags::noSoundInStop, true },
        { "is synth", vst::flags::isSynth, false },
        { "can double replacing", vst::flags::canDoubleReplacing, false },
    };
    // Comparing the bit with the wanted state also catches flags that are set but should be clear,
    // such as the synth flag.
    for (const auto& c : flagCases)
        expect (((e.flags & c.bit) != 0) == c.set,
                std::string ("flag '") + c.name + "' should be " + (c.set ? "set" : "clear"));
}

void checkStrings()
{
    Instance p;
    if (! expect (p.valid(), "effect created"))
        return;

    struct StringCase
    {
        int32_t opcode;
        const char* name;
        const char* expected;
    };
    const StringCase stringCases[] = {
        { vst::effect::getEffectName, "effect name", "Palimora" },
        { vst::effect::getVendorString, "vendor", "Vexmoor Industries" },
        { vst::effect::getProductString, "product", "Palimora" },
    };
    for (const auto& c : stringCases)
        expectEqual (p.text (c.opcode), std::string (c.expected), c.name);

    struct NumberCase
    {
        int32_t opcode;
        const char* name;
        intptr_t expected;
    };
    const NumberCase numberCases[] = {
        { vst::effect::getVendorVersion, "vendor version", 0x10002 },
        { vst::effect::getVstVersion, "VST version", 2400 },
        { vst::effect::getPlugCategory, "category", vst::categoryEffect },
    };
    // Both sides are widened to one type, because expectEqual deduces a single type from its two
    // arguments.
    for (const auto& c : numberCases)
        expectEqual ((long long) p.call (c.opcode), (long long) c.expected, c.name);
}

void checkCanDo()
{
    Instance p;
    if (! expect (p.valid(), "effect created"))
        return;

    for (const auto& c : canDoAnswers)
    {
        // The dispatcher takes a pointer to writable memory, so the question is copied out of the
        // constant table first.
        std::string question = c.question;
        expectEqual ((long long) p.call (vst::effect::canDo, 0, 0, &question[0]), (long long) c.answer,
                     std::string ("canDo \"") + c.question + "\"");
    }
}

void checkParameters()
{
    Instance p;
    if (! expect (p.valid(), "effect created"))
        return;

    for (const auto& c : freshParameters)
    {
        const std::string what = "parameter " + std::to_string (c.index);
        expectEqual (p.text (vst::effect::getParamName, c.index), std::string (c.name), what + " name");
        // A small tolerance is used because defaults such as 7/12 and 35/45 have no exact float
        // value and may have been converted on the way.
        expect (std::fabs (p.parameter (c.index) - c.value) < 1.0e-6f,
                what + " value " + std::to_string (p.parameter (c.index)) + ", expected " + std::to_string (c.value));
        expectEqual (p.text (vst::effect::getParamDisplay, c.index), std::string (c.display), what + " display");
    }

    struct SetCase
    {
        int32_t index;
        float value;
        const char* display;
    };
    // All changes go to one instance in this order. Both Size rows come before Max Size is set to
    // Large, so full scale still reads 1.00, the top of the Medium range.
    const SetCase changes[] = {
        { paramSize, 0.0f, "0.02" },
        { paramSize, 1.0f, "1.00" },
        { paramSizeBeats, 0.0f, "1/16 trip" },
        { paramSizeBeats, 1.0f, "1 bar" },
        { paramTriggerLevel, 0.0f, "-45.0000000" },
        { paramTriggerType, choiceThird, "Trigger Random" },
        { paramMode, choiceFirst, "Millisecond" },
        { paramMaxSize, choiceThird, "Large" },
        { paramTimeAlign, 1.0f, "On" },
        { paramMix, 0.25f, "25.0000000" },
        { paramStuck, 1.0f, "On" },
    };
    for (const auto& c : changes)
    {
        p.setParameter (c.index, c.value);
        const std::string what = "parameter " + std::to_string (c.index) + " set to " + std::to_string (c.value);
        expect (std::fabs (p.parameter (c.index) - c.value) < 1.0e-6f, what + " reads back");
        expectEqual (p.text (vst::effect::getParamDisplay, c.index), std::string (c.display), what + ", display");
    }
}

//==============================================================================
std::vector<uint8_t> frame (const std::string& text, uint32_t declaredLength)
{
    std::vector<uint8_t> block = { 'V', 'C', '2', '!' };
    // Lowest byte first, whatever the machine's own order: a length of 300 (0x12c) is written as
    // 2c 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back ((uint8_t) (declaredLength >> shift));
    block.insert (block.end(), text.begin(), text.end());
    // The closing zero is not counted in the length that the two-byte-free overload below
    // declares.
    block.push_back (0);
    return block;
}

std::vector<uint8_t> frame (const std::string& text)
{
    return frame (text, (uint32_t) text.size());
}

// The XML text of a framed block, for failure messages.
std::string describeBlock (const std::vector<uint8_t>& block)
{
    // Nine bytes are the shortest framed block: eight of header and the closing zero. With fewer,
    // the range taken below would end before it begins.
    if (block.size() < 9)
        return std::to_string (block.size()) + " bytes";
    return std::to_string (block.size()) + " bytes: " + std::string (block.begin() + 8, block.end() - 1);
}

void setDistinctValues (const Instance& p)
{
    // In the order of the Param enum. All nine values differ from those of a fresh instance, so a
    // parameter that is not restored, or is wrongly reset to its default, cannot go unnoticed.
    const float values[numParams] = { 0.3f, 1.0f, 0.2f, choiceThird, choiceFirst, choiceFirst, 1.0f, 0.4f, 1.0f };
    for (int32_t i = 0; i < numParams; ++i)
        p.setParameter (i, values[i]);
}

void checkChunks()
{
    for (const bool programChunk : { false, true })
    {
        const std::string kind = programChunk ? "program chunk" : "bank chunk";
        Instance fresh;
        if (! expect (fresh.valid(), "effect created"))
            return;

        // Read before any parameter is touched, so it shows the defaults exactly as they are
        // written.
        const auto block = fresh.chunk (programChunk);
        expect (block == frame (freshStateText()),
                kind + " of a fresh instance is the framed default document, got " + describeBlock (block));

        Instance source;
        Instance restored;
        if (! expect (source.valid() && restored.valid(), "effects created"))
            return;
        setDistinctValues (source);
        const auto saved = source.chunk (programChunk);
        restored.setChunk (saved, programChunk);
        // An exact comparison: values such as 0.3 and 0.4 must come back from their text form as
        // the very same floats.
        expect (restored.allParameters() == source.allParameters(), kind + " restores all nine values");
        expect (restored.chunk (programChunk) == saved, kind + " saved again is the same block");
    }

    struct BadBlock
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> wrongMagic = frame (freshStateText());
    wrongMagic[3] = '?';
    // The foreign document carries a mix attribute of its own. If the root tag were ignored, Mix
    // would move from 0.4 to 0 and the check would fail.
    const std::string otherTag = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Other mix=\"0.0\"/>";
    // Each block breaks one part of the format. The header-only block declares one byte of text
    // and then ends; the zero-length one holds a complete document but declares none of it.
    const BadBlock badBlocks[] = {
        { "empty", {} },
        { "header only", { 'V', 'C', '2', '!', 1, 0, 0, 0 } },
        { "wrong magic", wrongMagic },
        { "zero length", frame (freshStateText(), 0) },
        { "not XML", frame ("mix=0 stuck=1") },
        { "other root tag", frame (otherTag) },
    };
    for (const auto& bad : badBlocks)
    {
        Instance p;
        if (! expect (p.valid(), "effect created"))
            return;
        // With defaults in place, a bad block that reset the plug-in would look like one that was
        // ignored.
        setDistinctValues (p);
        const auto before = p.allParameters();
        p.setChunk (bad.bytes, false);
        expect (p.allParameters() == before, std::string ("a block that is ") + bad.name + " changes nothing");
    }
}

//==============================================================================
// Feeds the test signal block by block and hands every output sample, with its absolute
// index, to the observer.
class Feeder
{
public:
    // The block size fixes the length of all four buffers and should match the one given to
    // resume.
    Feeder (Instance& p, int blockSize)
        : plugin (p),
          inL (blockSize),
          inR (blockSize),
          outL (blockSize),
          outR (blockSize)
    {}

    // Can be called repeatedly: the position carries over, so the signal continues where the last
    // run stopped and n keeps counting from the first sample ever fed.
    void run (int blocks, const std::function<void (int channel, int64_t n, float out)>& observe)
    {
        const int size = (int) inL.size();
        for (int b = 0; b < blocks; ++b)
        {
            // The input is written afresh for each block, since the observer recomputes it from
            // the index instead of reading these buffers.
            for (int j = 0; j < size; ++j)
            {
                inL[j] = testSignal (0, position + j);
                inR[j] = testSignal (1, position + j);
            }
            plugin.process (inL, inR, outL, outR);
            for (int j = 0; j < size; ++j)
            {
                observe (0, position + j, outL[j]);
                observe (1, position + j, outR[j]);
            }
            position += size;
        }
    }

private:
    Instance& plugin;
    std::vector<float> inL, inR, outL, outR;
    int64_t position = 0;
};

constexpr double testRate = 44100.0;
constexpr int testBlock = 512;

void checkMixZeroIsIdentity()
{
    Instance p;
    if (! expect (p.valid(), "effect created"))
        return;
    p.setParameter (paramMix, 0.0f);
    p.setParameter (paramTimeAlign, 0.0f);
    // Millisecond mode does not depend on a tempo, which the host does not supply here.
    p.setParameter (paramMode, choiceFirst);
    p.resume (testRate, testBlock);

    // Mismatches are counted and reported as one check; otherwise the 200 blocks would add 204800
    // checks, one for every sample of both channels.
    int64_t mismatches = 0;
    Feeder feeder (p, testBlock);
    feeder.run (200, [&] (int channel, int64_t n, float out) { mismatches += out != testSignal (channel, n) ? 1 : 0; });
    expectEqual ((long long) mismatches, 0LL, "samples differing from the input with Mix 0");
    expectEqual (p.fields().initialDelay, 0, "initialDelay with Time Align off");
}

void checkSizeTextFollowsMaxSize()
{
    struct Case
    {
        float maxSize;
        const char* display;
    };
    // Size stays at its default of 0.5, halfway between 0.02 seconds and the top of the range.
    // With tops of 0.5, 1 and 2 seconds that gives 0.26, 0.51 and 1.01.
    const Case cases[] = { { choiceFirst, "0.26" }, { choiceSecond, "0.51" }, { choiceThird, "1.01" } };
    for (const auto& c : cases)
    {
        Instance p;
        if (! expect (p.valid(), "effect created"))
            return;
        p.setParameter (paramMode, choiceFirst);
        p.setParameter (paramMaxSize, c.maxSize);
        p.resume (testRate, testBlock);
        // One block is processed before the text is read, because the check is about the text once
        // the new range has reached the processing.
        Feeder (p, testBlock).run (1, [] (int, int64_t, float) {});
        expectEqual (p.text (vst::effect::getParamDisplay, paramSize), std::string (c.display),
                     "Size text after a block with Max Size " + std::to_string (c.maxSize));
    }
}

struct LatencyCase
{
    const char* name;
    float mode;
    float maxSize;
    double hostTempo; // 0: the host gives no time information
    // In samples at testRate.
    int32_t latency;
    bool checkAlignment;
};

// Switches Time Align on while processing, then checks the reported latency, the host
// notification and (for one case) that the dry signal comes out delayed by exactly that much.
void checkLatency (const LatencyCase& c)
{
    // Set up before the instance exists, so the plug-in meets the same tempo from its first
    // request on.
    host.provideTimeInfo = c.hostTempo > 0.0;
    host.timeInfo = {};
    host.timeInfo.tempo = c.hostTempo;
    // Marks the tempo field as valid; only this flag is set, so no other field is offered as
    // meaningful.
    host.timeInfo.flags = vst::timeFlags::tempoValid;

    Instance p;
    if (! expect (p.valid(), "effect created"))
        return;
    p.setParameter (paramMode, c.mode);
    p.setParameter (paramMaxSize, c.maxSize);
    // With Mix at 0 only the dry signal comes out, which is what the alignment check compares.
    p.setParameter (paramMix, 0.0f);
    p.resume (testRate, testBlock);

    const std::string what = c.name;
    Feeder feeder (p, testBlock);
    feeder.run (1, [] (int, int64_t, float) {});
    // The condition never holds, so this runs for the full 50 milliseconds and delivers
    // notifications left over from the setup. They would otherwise be taken for the one expected
    // below.
    pumpMessagesUntil ([] { return false; }, 50);
    expectEqual (p.fields().initialDelay, 0, what + ": initialDelay before Time Align");

    const int notificationsBefore = host.ioChangedCalls;
    p.setParameter (paramTimeAlign, 1.0f);
    // One block lets the processing pick up the change. The new delay must be visible right after
    // it, before any message is delivered.
    feeder.run (1, [] (int, int64_t, float) {});
    expectEqual (p.fields().initialDelay, c.latency, what + ": initialDelay after Time Align");
    // The notification arrives through the message queue, so the host has to pump messages; it
    // stops as soon as the count rises.
    expect (pumpMessagesUntil ([&] { return host.ioChangedCalls > notificationsBefore; }, 5000),
            what + ": host told of the change with audioMasterIOChanged");

    if (c.checkAlignment)
    {
        // The delay lines glide to their new lengths (quarter-second time constant); after
        // eight seconds they sit on whole samples and the output is the input, shifted.
        const int64_t settled = (int64_t) (6.0 * testRate);
        int64_t mismatches = 0, compared = 0;
        // The cast applies to the product, so this is 352800 / 512 = 689 whole blocks. Two blocks
        // have been fed already, so n starts at 1024, and samples below 264600 are skipped while
        // the delay settles.
        feeder.run ((int) (8.0 * testRate) / testBlock, [&] (int channel, int64_t n, float out) {
            if (n < settled)
                return;
            ++compared;
            mismatches += out != testSignal (channel, n - c.latency) ? 1 : 0;
        });
        // Guards against a pass with nothing compared, which would also show zero mismatches.
        expect (compared > 0, what + ": output compared");
        expectEqual ((long long) mismatches, 0LL, what + ": samples differing from the input delayed by the latency");
    }
    // Later checks expect a host without time information.
    host.provideTimeInfo = false;
}

void checkLatencies()
{
    // The latency is the longest possible segment at 44100 Hz: Medium is one second, 44100
    // samples, and a bar at 90 BPM is 4 * 60 / 90 * 44100 = 117600. Without time information the
    // expected value is 1764 samples, or 40 milliseconds. Only one case feeds the eight seconds of
    // audio that the alignment check needs.
    const LatencyCase cases[] = {
        { "Millisecond, Small", choiceFirst, choiceFirst, 0.0, 22050, false },
        { "Millisecond, Medium", choiceFirst, choiceSecond, 0.0, 44100, true },
        { "Millisecond, Large", choiceFirst, choiceThird, 0.0, 88200, false },
        { "Beat, host at 90 BPM", choiceSecond, choiceSecond, 90.0, 117600, false },
        { "Beat, host without time", choiceSecond, choiceSecond, 0.0, 1764, false },
    };
    for (const auto& c : cases)
        checkLatency (c);
}

//==============================================================================
// Editor: a host window with the plug-in's view inside, captured from the screen. The host
// window is filled with a colour no part of the editor uses, so any of it showing through
// means the view does not cover the area it asked for.
constexpr uint32_t hostBackground = 0xff00ffu;

// Default handling is enough: it fills the window with the class brush, which the coverage check
// in checkEditor relies on.
LRESULT CALLBACK hostWindowProc (HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW (hwnd, message, wParam, lParam);
}

HWND createHostWindow()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = hostWindowProc;
    windowClass.hInstance = GetModuleHandleW (nullptr);
    windowClass.lpszClassName = L"PalimoraTestHost";
    // Must stay the same colour as hostBackground. Red and blue are equal in it, so the different
    // byte orders of RGB and of the captured pixels do not matter.
    windowClass.hbrBackground = CreateSolidBrush (RGB (255, 0, 255));
    RegisterClassW (&windowClass);
    // Created without the visible style; it first appears when fitClientArea shows it at the
    // editor's size.
    return CreateWindowExW (0, windowClass.lpszClassName, L"Palimora", WS_OVERLAPPEDWINDOW, 0, 0, 700, 700, nullptr,
                            nullptr, windowClass.hInstance, nullptr);
}

// Sizes the host window so that its client area is exactly the editor's rectangle.
void fitClientArea (HWND window, int width, int height)
{
    // The rectangle grows by the frame and title bar, so its left and top turn negative and the
    // outer size has to be taken as a difference.
    RECT r = { 0, 0, width, height };
    AdjustWindowRectEx (&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // Placed on top at the screen corner, because the capture copies what is on the screen and a
    // window above it could end up in the picture.
    SetWindowPos (window, HWND_TOP, 0, 0, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
}

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
};

Picture captureClientArea (HWND window)
{
    RECT client;
    // A client rectangle starts at 0, 0, so right and bottom are its width and height.
    GetClientRect (window, &client);
    Picture picture;
    picture.width = client.right;
    picture.height = client.bottom;
    picture.pixels.resize ((size_t) picture.width * (size_t) picture.height);

    HDC windowDC = GetDC (window);
    HDC memoryDC = CreateCompatibleDC (windowDC);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    // A negative height asks for rows from top to bottom, the order Picture promises; a positive
    // one would turn the image upside down.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel fills one uint32_t and rows need no padding, so the whole image can be
    // copied in one go.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (memoryDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject (memoryDC, bitmap);
    BitBlt (memoryDC, 0, 0, picture.width, picture.height, windowDC, 0, 0, SRCCOPY);
    // GDI may batch its drawing calls, so the copy must be finished before the bitmap memory is
    // read directly.
    GdiFlush();
    if (bits != nullptr)
        std::memcpy (picture.pixels.data(), bits, picture.pixels.size() * sizeof (uint32_t));
    // The bitmap has to be taken out of the memory context before it can be deleted.
    SelectObject (memoryDC, previous);
    DeleteObject (bitmap);
    DeleteDC (memoryDC);
    ReleaseDC (window, windowDC);
    // The top byte of such a pixel has no defined content. Left in, it could hide a match with
    // hostBackground or split one colour into several.
    for (auto& p : picture.pixels)
        p &= 0xffffffu;
    return picture;
}

// Writes the picture as an uncompressed 32-bit bitmap and returns false if the file cannot be
// opened, written in full or closed.
bool writeBmp (const Picture& picture, const char* path)
{
    FILE* f = std::fopen (path, "wb");
    if (f == nullptr)
        return false;
    const uint32_t imageBytes = (uint32_t) picture.pixels.size() * 4;
    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4d42;
    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes. For the 593 by 610 editor
    // the file comes to 54 + 1446920 bytes.
    fileHeader.bfOffBits = sizeof (BITMAPFILEHEADER) + sizeof (BITMAPINFOHEADER);
    fileHeader.bfSize = fileHeader.bfOffBits + imageBytes;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof (header);
    header.biWidth = picture.width;
    header.biHeight = -picture.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const bool ok = std::fwrite (&fileHeader, sizeof fileHeader, 1, f) == 1
                    && std::fwrite (&header, sizeof header, 1, f) == 1
                    && std::fwrite (picture.pixels.data(), 1, imageBytes, f) == imageBytes;
    // The file is closed first so that this happens after a failed write too. Buffered data may
    // only reach the disk here, so a failing close counts as a failed write.
    return std::fclose (f) == 0 && ok;
}

void checkEditor (const char* screenshotPath)
{
    Instance p;
    if (! expect (p.valid(), "effect created"))
        return;
    p.resume (testRate, testBlock);

    HWND window = createHostWindow();
    if (! expect (window != nullptr, "host window created"))
        return;

    expect (p.call (vst::effect::editOpen, 0, 0, window) != 0, "effEditOpen accepted");
    // The plug-in stores a pointer to its own rectangle here, so the host only reads it and does
    // not free it.
    vst::EditorRect* rect = nullptr;
    expect (p.call (vst::effect::editGetRect, 0, 0, &rect) != 0 && rect != nullptr, "effEditGetRect gives a rectangle");
    // A missing rectangle counts as size 0, so the size checks below fail instead of the host
    // crashing.
    const int width = rect != nullptr ? rect->right - rect->left : 0;
    const int height = rect != nullptr ? rect->bottom - rect->top : 0;
    expectEqual (width, 593, "editor width");
    expectEqual (height, 610, "editor height");

    fitClientArea (window, width, height);
    // Let the view paint and run a few of its timer ticks.
    pumpMessagesUntil (
        [&] {
            // Hosts call this regularly while an editor is open. Returning false keeps the loop
            // going for the full 1.5 seconds.
            p.call (vst::effect::editIdle);
            return false;
        },
        1500);

    const Picture picture = captureClientArea (window);
    expect (writeBmp (picture, screenshotPath), std::string ("screenshot written to ") + screenshotPath);
    expectEqual (picture.width, 593, "captured width");
    expectEqual (picture.height, 610, "captured height");

    // Even a single pixel in the background colour fails the check.
    const auto uncovered = std::count (picture.pixels.begin(), picture.pixels.end(), hostBackground);
    expectEqual ((long long) uncovered, 0LL, "host window pixels not covered by the editor");
    // Film strips, buttons and text: a view that failed to load its images or to paint at
    // all shows a handful of colours at most.
    const std::set<uint32_t> colours (picture.pixels.begin(), picture.pixels.end());
    expect (colours.size() >= 64, "editor shows at least 64 colours, shows " + std::to_string (colours.size()));

    // The view is closed while its parent window still exists, and messages are pumped in between
    // so that anything it left in the queue is handled before the window goes.
    p.call (vst::effect::editClose);
    pumpMessagesUntil ([] { return false; }, 200);
    DestroyWindow (window);
}
} // namespace

// Loads the plug-in, runs either the editor check alone or all the others, and returns 0 if
// everything passed, 1 for failures and 2 for wrong arguments.
int main (int argc, char** argv)
{
    if (argc != 2 && ! (argc == 4 && std::strcmp (argv[2], "--editor") == 0))
    {
        std::fprintf (stderr, "usage: %s PLUGIN.dll [--editor SCREENSHOT.bmp]\n", argv[0]);
        return 2;
    }

    HMODULE module = LoadLibraryA (argv[1]);
    if (module == nullptr)
    {
        // No check has run yet, so the closing line is printed by hand in the form finishReport
        // uses; a reader of the last line then sees a failure here too.
        std::printf ("FAILED cannot load %s (error %lu)\n0 passed, 1 failed\n", argv[1], GetLastError());
        return 1;
    }
    entryPoint = reinterpret_cast<vst::EntryPoint> (reinterpret_cast<void*> (GetProcAddress (module, "VSTPluginMain")));
    if (entryPoint == nullptr)
    {
        std::printf ("FAILED %s exports no VSTPluginMain\n0 passed, 1 failed\n", argv[1]);
        return 1;
    }

    // Needs the loaded module, whose address range picks out the plug-in's return addresses, and
    // comes before the first instance so that a crash while creating one is reported.
    reportCrashesIn (module);
    if (argc == 4)
        runSection ("editor", [&] { checkEditor (argv[3]); });
    else
    {
        runSection ("identity fields", checkIdentity);
        runSection ("strings and versions", checkStrings);
        runSection ("can-do answers", checkCanDo);
        runSection ("parameters", checkParameters);
        runSection ("state chunks", checkChunks);
        runSection ("Mix 0 passes input through", checkMixZeroIsIdentity);
        runSection ("Size text follows Max Size", checkSizeTextFollowsMaxSize);
        runSection ("latency with Time Align", checkLatencies);
    }

    // The framework's message thread state belongs to the DLL: unload it last.
    FreeLibrary (module);
    // Every Instance is local to its check and has been closed before the library was unloaded.
    return finishReport();
}
